// The book-properties window of the main window: a table of the shown book's file, unique id,
// title and header-line pairs, each beside the value that BooksConfig.txt gives for it. It is
// made once and shown or hidden by its owner; closing it only hides it.
#pragma once

#include <wx/dialog.h>

class ConfigFile;
class MyList;
struct BookInfo;

class BookPropertiesDlg : public wxDialog {
 public:
  static constexpr int kTableId = 1001;
  // Columns of the table.
  static constexpr int kNameColumn = 0;
  static constexpr int kBookColumn = 1;
  static constexpr int kBooksConfigColumn = 2;

  explicit BookPropertiesDlg(wxWindow* parent);

  // Fills the table with the book's properties as they are now; a null book leaves the table
  // with one row that says no book is shown.
  void ShowBook(const BookInfo* book, ConfigFile& booksConfig);
  const BookInfo* Book() const { return m_book; }
  MyList* Table() const { return m_table; }

 private:
  MyList* m_table = nullptr;
  const BookInfo* m_book = nullptr;
};
