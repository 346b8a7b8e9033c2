/*
 * Puts a wrapper of one common signature in front of each tool, so that InstallBibleTools can
 * register them from a table. A wrapper gathers what its tool needs, such as the shown book's
 * path, a chosen file or dialog values, returns false if that is missing or the dialog is not
 * confirmed, and otherwise passes on the tool's own result. Where a wrapper shares its name with
 * the global function it calls, the call carries a leading ::.
 */
#include "bibletools/BibleToolCommands.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/utils.h>

#include "authoring/ToolHost.h"
#include "bibletools/AbbreviationsList.h"
#include "bibletools/BibleToolDialogs.h"
#include "bibletools/BracketDesign.h"
#include "bibletools/CorrectionsMerge.h"
#include "bibletools/CrossReference.h"
#include "bibletools/DesignBracketsDlg.h"
#include "bibletools/EditionCheck.h"
#include "bibletools/HeadingTools.h"
#include "bibletools/LongBold.h"
#include "bibletools/MarkedFilesList.h"
#include "bibletools/RemoveLongBoldDlg.h"
#include "bibletools/SecondaryNotes.h"
#include "bibletools/cantillation/CantillationCommands.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/FileDialogs.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/SearchScope.h"

namespace {

// Empty for no book, for a book without an owner and for an owner without a path, so callers need
// only the one test.
std::string BookPath(const BookInfo* book) { return book && book->owner ? book->owner->path : std::string(); }

wxWindow* DialogParent() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// The bracket design's colour, kept for the program's run.
BracketColorState& RunColor() {
  // Handed to the tool by reference: DesignBracketsInLine keeps the last colour text and its tag
  // here, and a later run with the same colour reuses them.
  static BracketColorState color;
  return color;
}

}  // namespace

namespace BibleToolCommands {

bool MergeCorrectionsFile(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  if (book.empty()) return false;
  std::optional<std::string> file =
      BrowseForFile(true, "*.txt", "Please enter tora or corrections file name", nullptr, nullptr);
  // No file and an empty name are treated alike: the tool is not started.
  if (!file || file->empty()) return false;
  return ::MergeCorrectionsFile(host, book, *file);
}

bool MarkHeadingSequenceBreaks(ToolHost& host, BookInfo*) {
  std::optional<std::string> file = BrowseForFile(true, "*.txt", cp1255::W("אסופת ברזל").c_str(), nullptr, nullptr);
  if (!file || file->empty()) return false;
  return ::MarkHeadingSequenceBreaks(host, *file);
}

bool AutoDesignBrackets(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  if (book.empty()) return false;
  DesignBracketsDlg dlg(DialogParent(), host);
  // The dialog's fields are read only after OK; the dialog object outlives its modal run, so they
  // are still there.
  if (RunBibleToolDialog(dlg) != wxID_OK) return false;
  return ::AutoDesignBrackets(host, book, dlg.options, dlg.ctrlAtOk, RunColor());
}

bool BuildAbbreviationsList(ToolHost& host, BookInfo*) { return ::BuildAbbreviationsList(host); }

bool RemoveLongBold(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  if (book.empty()) return false;
  RemoveLongBoldDlg dlg(DialogParent(), host);
  if (RunBibleToolDialog(dlg) != wxID_OK) return false;
  // Text that does not begin with a number gives 0, and a negative number is raised to 0 before
  // the cast, since -5 as a size_t would be huge.
  const long size = std::strtol(dlg.maxLegalSize.c_str(), nullptr, 10);
  return ::RemoveLongBold(host, book, size > 0 ? static_cast<std::size_t>(size) : 0, dlg.leaveFirstWordBold,
                          dlg.ctrlAtOk);
}

bool CleanHeadingLines(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  return !book.empty() && ::CleanHeadingLines(host, book);
}

bool CheckVerseOrder(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  return !book.empty() && ::CheckVerseOrder(host, book);
}

bool MergeSecondaryNotes(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  // The notes come from a fixed file name in the user's data folder; nothing is asked.
  return !book.empty() && ::MergeSecondaryNotes(host, book, plat::JoinPath(g_UserDataFolder, "input.txt"));
}

bool WriteMarkedFilesList(ToolHost& host, BookInfo*) {
  // The busy cursor lasts until the function returns, on whichever path.
  wxBusyCursor wait;
  return ::WriteMarkedFilesList(host, GlobalGetCheckedBookList(), g_TempFolder);
}

bool OnToraOrReport(ToolHost& host, BookInfo* shownBook) {
  const std::string book = BookPath(shownBook);
  if (book.empty()) return false;
  wxBusyCursor wait;
  // The title can be read without a null test because a non-empty path already proves there is a
  // book.
  return RunCrossReferenceReport(host, book, shownBook->title);
}

bool CheckNewEditionCompatibility(ToolHost& host, BookInfo* shownBook) {
  if (!shownBook) return false;
  wxBusyCursor wait;
  // The wrapper itself takes these same two arguments; the :: makes sure the tool is called and
  // not the wrapper again.
  return ::CheckNewEditionCompatibility(host, shownBook);
}

}  // namespace BibleToolCommands

void InstallBibleTools(const ToolActionInstaller& install, ToolHost& host) {
  using Tool = bool (*)(ToolHost&, BookInfo*);
  // Tools that need no book still take the pointer, so that one function type fits every row.
  const std::pair<int, Tool> tools[] = {
      {29107, BibleToolCommands::MergeCorrectionsFile},
      {29108, BibleToolCommands::MarkHeadingSequenceBreaks},
      {29109, BibleToolCommands::AutoDesignBrackets},
      {29113, BibleToolCommands::BuildAbbreviationsList},
      {29115, BibleToolCommands::RemoveLongBold},
      {29122, BibleToolCommands::CleanHeadingLines},
      {29123, BibleToolCommands::CheckVerseOrder},
      {29231, BibleToolCommands::MergeSecondaryNotes},
      {29253, BibleToolCommands::WriteMarkedFilesList},
      {29102, BibleToolCommands::OnToraOrReport},
      {29252, BibleToolCommands::CheckNewEditionCompatibility},
  };
  // The tool pointer is copied into the action because the table is gone when this function
  // returns; host is held by reference and must outlive the actions.
  for (const auto& [id, tool] : tools) install(id, [&host, tool](BookInfo* book) { return tool(host, book); });
  InstallCantillationTools(install, host);
}
