// The parameter copier of the editors: copies parameters of one book (the book of the active
// page) to other books (the checked books of the tree) through BooksConfig.txt. The window
// lists the source's parameters with check boxes; OK writes the checked ones into the
// targets' sections and applies them to the books. Saving BooksConfig.txt is the caller's.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "library/BookProperties.h"

class BookLibrary;
class MyList;
class wxStaticText;
struct BookInfo;

class BookConfigCopier : public wxDialog {
 public:
  static constexpr int kParametersId = 1001;
  static constexpr int kKeyColumn = 0;
  static constexpr int kValueColumn = 1;

  BookConfigCopier(wxWindow* parent, BookLibrary& library, const BookInfo* source, std::vector<BookInfo*> targets);

  // Runs the window modally: wxID_OK when parameters were copied, wxID_CANCEL otherwise.
  // Without a source, without targets or without a parameter to copy it says so and copies
  // nothing.
  int DoModal();
  // The books that were given the parameters by the last OK.
  int CopiedCount() const { return m_copied; }

  MyList* Parameters() const { return m_list; }
  // OK as its button does (tests): copies the checked parameters and ends the window.
  void OnOK();

 private:
  BookLibrary& m_library;
  const BookInfo* m_source;
  std::vector<BookInfo*> m_targets;
  std::vector<BookParameter> m_parameters;
  MyList* m_list = nullptr;
  int m_copied = 0;
};
