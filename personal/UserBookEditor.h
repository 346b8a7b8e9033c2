// The books editor's model without its window: the open book as a table of sections, the
// operations on its titles, the state file "EditedBook.cfg" with the history of opened books,
// and the names of new books. TextEditorDlg shows it and asks the user; this class decides.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "personal/UserBookFile.h"

// The recovery of saves that were cut short: every registered user book that exists, is a
// ".txt" book (not HTML), has a tree item and whose path holds " (##).txt" is a left-over save
// (RecoverLeftOverSave); g_EditorSaveInterrupted is set when one was moved aside. True when a
// file moved (the caller then reads the user's books again).
bool RecoverInterruptedUserBookSaves();

class UserBookEditor {
 public:
  static constexpr int kMaxSections = 5000;  // adding a title beyond it is refused
  static constexpr int kMaxHistory = 65;
  static constexpr int kMaxDefaultNameNumber = 256;

  // ---- The open book
  // Takes a book's file bytes as its table (any number of sections); selected: the section
  // the file marks, -1 for none.
  void Load(int bookId, const std::string& path, std::string_view bytes, int& selected);
  void Clear();
  // Opens the book of that id: its file read and taken as the table (the section the file
  // marks in *selected), the book put first in the history and the state written with its
  // title. Id 0, a book that is not there and one whose file cannot be read (onUnreadable is
  // told of that, before the state is written) leave no book open and write the state so.
  // True when the book opened.
  bool Open(int bookId, int* selected, const std::function<void()>& onUnreadable = {});
  // The editor's start: the state file read, then the book it names opened again when reopen
  // is set and that id still belongs to a book of that title; otherwise no book (Open(0)).
  bool Start(const std::string& statePath, bool reopen, int* selected);
  int BookId() const { return bookId_; }
  const std::string& Path() const { return path_; }
  UserBookContent& Content() { return content_; }
  const UserBookContent& Content() const { return content_; }
  std::vector<EditorSection>& Sections() { return content_.sections; }
  int Count() const { return static_cast<int>(content_.sections.size()); }
  EditorSection* Section(int index);
  // The file's bytes with the row selected in the titles list marked.
  std::string Format(int selectedRow) const { return FormatUserBook(content_, selectedRow); }

  // ---- Titles (index: a row of the titles list)
  enum class AddResult { kAdded, kNoBook, kFull };
  // A new section (level 2, empty, caret -1) at the end, or after `after` when it is 0 or more;
  // its index in *index.
  AddResult AddTitle(const std::string& title, int after, int* index);
  bool RenameTitle(int index, const std::string& title);
  // Removes the section; returns the row to select then (-1: none): the same row, one up when
  // the last was deleted and more than one remains, none when one or none remains after the
  // last was deleted.
  int DeleteTitle(int index);
  // Swaps with the neighbour; the moved section's new index, or -1 when it cannot move.
  int MoveUp(int index);
  int MoveDown(int index);
  // Level one less (right) or one more (left); false at the end of the range.
  bool LevelRight(int index);
  bool LevelLeft(int index);

  // ---- EditedBook.cfg and the history
  bool LoadState(const std::string& path);
  const std::string& LastBookName() const { return lastName_; }
  int LastBookId() const { return lastId_; }
  // BookName and BookId (with the history) written and saved.
  bool SaveState(const std::string& bookName, int bookId);
  // id first, then the old entries without it; at most kMaxHistory (the oldest go).
  void UpdateHistory(int id);
  const std::vector<int>& History() const { return history_; }

  // ---- Names of new books
  // "סיכומים וחידושים שלי", or the first "סיכומים וחידושים שלי - %d" (2 to 256) that is not
  // taken; empty when all are.
  static std::string DefaultBookName(const std::function<bool(const std::string&)>& taken);
  // The file of a new book in the folder ("<folder>/0000_<name>.txt"); empty for a name that
  // cannot be a file name (a character Windows does not allow, a control character, "." or
  // "..", empty).
  static std::string NewBookPath(const std::string& folder, const std::string& name);
  // The unique name of a user book by that name ("#0000_<name>").
  static std::string UniqueNameOf(const std::string& name) { return "#0000_" + name; }

 private:
  int bookId_ = 0;
  std::string path_;
  UserBookContent content_;
  ConfigFile state_;
  std::string statePath_;
  bool statePathHolds_ = false;  // the state file holds state_ as it was read or last written
  std::string lastName_;
  int lastId_ = 0;
  std::vector<int> history_;
};
