// The Bible-text tools as the main window's commands run them: each collects the shown book, a
// dialog's values or a chosen file and the keys, runs the tool and reports whether it
// succeeded (for the command's refresh rule). A tool that works on the shown book does nothing
// without one.
#pragma once

#include <functional>

class ToolHost;
struct BookInfo;

namespace BibleToolCommands {
bool MergeCorrectionsFile(ToolHost& host, BookInfo* shownBook);          // 29107
bool MarkHeadingSequenceBreaks(ToolHost& host, BookInfo* shownBook);     // 29108
bool AutoDesignBrackets(ToolHost& host, BookInfo* shownBook);            // 29109
bool BuildAbbreviationsList(ToolHost& host, BookInfo* shownBook);        // 29113
bool RemoveLongBold(ToolHost& host, BookInfo* shownBook);                // 29115
bool CleanHeadingLines(ToolHost& host, BookInfo* shownBook);             // 29122
bool CheckVerseOrder(ToolHost& host, BookInfo* shownBook);               // 29123
bool MergeSecondaryNotes(ToolHost& host, BookInfo* shownBook);           // 29231
bool WriteMarkedFilesList(ToolHost& host, BookInfo* shownBook);          // 29253
bool OnToraOrReport(ToolHost& host, BookInfo* shownBook);                // 29102, button 1144
bool CheckNewEditionCompatibility(ToolHost& host, BookInfo* shownBook);  // 29252
}  // namespace BibleToolCommands

// How the tools take over their command rows: install(id, action) for each id (the main
// window's command table gives it), every action working through host.
using ToolActionInstaller = std::function<void(int id, std::function<bool(BookInfo* shownBook)> action)>;
void InstallBibleTools(const ToolActionInstaller& install, ToolHost& host);
