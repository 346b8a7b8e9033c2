// A program folder for the downloads tests: the folders of DownloadsFolders under one temporary
// folder, a table written from lines, and downloaded book files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "downloads/DownloadsManagerDbase.h"
#include "tests/library/LibraryFixtures.h"

struct DownloadsFixture {
  TempFolder tmp;
  DownloadsFolders folders;
  DownloadsFixture() {
    folders.programFolder = tmp.Sub("program");
    folders.tempFolder = tmp.Sub("user/Temp");
    folders.tablePath = tmp.Sub("program/DownloadsManager/WikiDownloadsTable.txt");
    folders.resolvedTablePath = tmp.Sub("user/Temp/WikiDownloadsTableWithMacrosResolving.txt");
    folders.pagesFolder = tmp.Sub("user/TempHtmlBooksDownloads");
    folders.backupsFolder = tmp.Sub("user/DownloadBackups");
    WriteBytes(plat::JoinPath(folders.tempFolder, ".keep"), "");
  }
  // Writes the table (lines joined with CR LF, UTF-8 source text converted).
  void WriteTable(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& l : lines) text += H(l) + "\r\n";
    WriteBytes(folders.tablePath, text);
  }
  // Loads the table written last through the macro pass into the table object.
  bool Load(DownloadsManagerDbase& table) const {
    table.SetFolders(folders);
    return table.LoadFromFolders();
  }
  std::string Book(std::string_view utf8Relative) const {
    return plat::JoinPath(folders.programFolder, H(utf8Relative));
  }
};

// The header line of a downloaded book with these values and its title line (CR LF).
inline std::string DownloadedBook(int uniqueId, int downTime2, std::string_view utf8Name, std::string_view utf8Body,
                                  int quality = 500, int quantity = 800) {
  char head[256];
  std::snprintf(head, sizeof head,
                "&Quality=%04d&Quantity=%04d&UniqueId=%d&HiddenFromIndex=0&DownloadTime=&DownTime2=%d&url=", quality,
                quantity, uniqueId, downTime2);
  return std::string(head) + "&BookName=" + H(utf8Name) + "&Downloaded=1\r\n$ " + H(utf8Name) + "\r\n" + H(utf8Body);
}
