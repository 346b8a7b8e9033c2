// The book context menu: what a click on a bare book or paragraph reference in a page offers
// (the link of a heading or the mark of a paragraph), and what each entry does. The entries
// hang on the clicked place: its user comment and a bookmark on it; the bookmarks on the
// page's selection of the keys F8 and F9; and in developer or co-editor mode the editors'
// dictionary commands. The window (Di7DlgBookMenuUi.cpp) shows the menu and gives the actions
// a BookMenuHost.
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/MainCommands.h"

// The menu's own entry ids (outside the main window's command range; the editors' entries use
// the command ids of the main window).
namespace bookmenu {
inline constexpr int kUserComment = 29301;       // the comment of the clicked place
inline constexpr int kPlaceBookmark = 29302;     // a bookmark on the clicked heading or paragraph
inline constexpr int kRememberHere = 29303;      // remember my place in this book, at the clicked place
inline constexpr int kFloatingBookmark = 29304;  // the F8 bookmark on the selection
inline constexpr int kRememberPlace = 29305;     // the F9 remember-my-place on the selection
// The editors' dictionary commands (the main window's command ids).
inline constexpr int kReloadDictionaries = 29111;
inline constexpr int kEditDictionary = 29112;
inline constexpr int kBuildFinalDictionary = 29241;
}  // namespace bookmenu

enum class BookReferenceKind {
  kHeading,    // a heading's own link: its text ("פרק א")
  kParagraph,  // a paragraph's mark: the headings above it and its number ("פרק א 1")
};

// A clicked reference as the menu works with it.
struct BookReference {
  std::string text;  // the whole reference, as clicked (the key of a user comment)
  BookReferenceKind kind = BookReferenceKind::kHeading;
  std::string anchor;  // the name of the anchor the page has at the place (blanks as 'B')
};

// The reference of a clicked command: a paragraph reference ends in a blank and a number; any
// other is a heading's. The anchor is the one the book page writes before the heading or the
// paragraph.
BookReference ParseBookReference(std::string_view reference);

struct BookMenuModes {
  bool developer = false;   // g_DebugMode
  bool coEditor = false;    // g_CoEditorMode
  bool paneHasBook = true;  // the pane's current tab shows a book
};

// The entries in their order. Without a book in the pane the entries that work on the book are
// there but disabled; the editors' entries follow a separator in the editing modes.
std::vector<MenuEntry> BuildBookContextMenu(const BookReference& reference, const BookMenuModes& modes);

// What the entries do through the main window.
class BookMenuHost {
 public:
  virtual ~BookMenuHost() = default;
  virtual void EditUserComment(const std::string& key, int pane) = 0;
  // anchor: the page's anchor of the place; shown: the same place as the reader reads it.
  virtual void AddBookmarkAtSelection(const std::string& anchor, int pane, bool rememberLocation, bool keyOnly,
                                      const std::string& text, const std::string& shown) = 0;
  // The remember-my-place bookmarks live in the general bookmark file: switches to it.
  virtual void SwitchToGeneralBookmarkFile() = 0;
  // The actions of the keys F8 (Ctrl held or not) and F9.
  virtual void AddFloatingBookmark(bool ctrlHeld) = 0;
  virtual void RememberMyPlace() = 0;
  // A command id of the main window.
  virtual void RunCommand(int id) = 0;
  virtual bool CtrlHeld() = 0;
};

// Runs the chosen entry for the reference clicked in the pane; false for an id that is not an
// entry of the menu (0: the menu was closed without a choice).
bool RunBookContextMenuChoice(int id, const BookReference& reference, int pane, BookMenuHost& host);
