// A small library for the contents pages: a book table of fixture records, the program and
// user-data folders in a scratch folder, the subjects files, and a host that records what the
// pages ask of the window.
#pragma once

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "personal/ContentsPage.h"
#include "tests/library/LibraryFixtures.h"

struct FixtureBook {
  const char* path;  // from the Books folder on, UTF-8
  int id;
  const char* title;  // UTF-8
  int hidden = 0;
  int mixed = 0;
};

class RecordingContentsHost : public ContentsPageHost {
 public:
  int ActivePane() override { return activePane; }
  int SelectedTab(int pane) override { return pane == 0 ? 2 : 0; }
  std::string TabTitle(int, int) override { return tabTitle; }
  void ShowPage(const std::string& path, const std::string& title, int pane, int tab) override;
  void RefreshSettingsList() override { calls.push_back("settings"); }
  void RefreshContentsPages() override { calls.push_back("refresh"); }
  void OpenUserContentsManager(int subject) override { calls.push_back("manage " + std::to_string(subject)); }
  void OpenWithChosenCommentaries(BookInfo* book, bool ask, int pane) override;
  void RenderBook(BookInfo* book, int pane, int tab) override;
  void GoToBookmark(const std::string& key, int pane) override {
    calls.push_back("bookmark " + key + " " + std::to_string(pane));
  }
  std::string WriteLinkPage() override {
    calls.push_back("link page");
    return "/link.htm";
  }
  void SetNavigationSource(int source) override { calls.push_back("source " + std::to_string(source)); }

  int activePane = 0;
  std::string tabTitle = "old title";
  std::vector<std::string> calls;
  std::string shownPath;
};

class ContentsFixture {
 public:
  ContentsFixture();
  ~ContentsFixture();
  // Replaces the book table.
  void SetBooks(const std::vector<FixtureBook>& books);
  // Writes the subjects files (UTF-8 texts, written in Windows-1255) and forgets what was read.
  void WriteIndexConfig(const std::string& utf8);
  void WriteUserContents(const std::string& utf8);
  // Builds the page (not shown) and returns its text.
  std::string Page();
  std::string UserContentsText() const;

  TempFolder folder;
  std::string program, userData;
  RecordingContentsHost host;
};
