/*
 * Shows one book's properties in a right-to-left table of three columns. The constructor builds
 * the table once; ShowBook empties and refills it from ReadBookProperties, so it has to be called
 * again for later changes to appear. The middle column follows its longest value within the limits
 * of the screen, and the window widens when the columns need it.
 */
#include "library/BookPropertiesDlg.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>

#include <algorithm>
#include <string>

#include "foundation/config/ConfigFile.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/BidiText.h"
#include "library/BookInfo.h"
#include "library/BookProperties.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {
constexpr int kWidth = 620;
constexpr int kHeight = 360;
constexpr int kNameColumnWidth = 130;
constexpr int kBookColumnWidth = 300;
constexpr int kBooksConfigColumnWidth = 160;
}  // namespace

BookPropertiesDlg::BookPropertiesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, plat::ToWx(cp1255::W("הגדרות ספר")), wxDefaultPosition, wxSize(kWidth, kHeight),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  SetLayoutDirection(wxLayout_RightToLeft);
  m_table = new MyList(this, kTableId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  m_table->Init(false);
  m_table->SetColumnCount(3);
  m_table->SetText(kNameColumn, -1, cp1255::W("מפתח"));
  m_table->SetText(kBookColumn, -1, cp1255::W("בספר"));
  m_table->SetText(kBooksConfigColumn, -1, "BooksConfig.txt");
  m_table->SetColumnWidth(kNameColumn, kNameColumnWidth);
  m_table->SetColumnWidth(kBookColumn, kBookColumnWidth);
  m_table->SetColumnWidth(kBooksConfigColumn, kBooksConfigColumnWidth);
  m_table->RebuildColumns();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_table, 1, wxEXPAND | wxALL, 8);
  SetSizer(sizer);
  // The owner shows and hides the window; closing it only hides it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // A close that may be refused becomes a hide, which keeps the table for the next showing. A
    // forced close cannot be vetoed and goes on to the default handling.
    if (e.CanVeto()) {
      e.Veto();
      Hide();
    } else {
      e.Skip();
    }
  });
}

void BookPropertiesDlg::ShowBook(const BookInfo* book, ConfigFile& booksConfig) {
  // A plain pointer that the window does not own. Call again with null or another book before the
  // record goes away, or Book() hands out a dangling pointer.
  m_book = book;
  m_table->DeleteAllItems();
  if (!book) {
    const int r = m_table->AddItem();
    m_table->SetText(kNameColumn, r, cp1255::W("אין ספר מוצג"));
    SetTitle(plat::ToWx(cp1255::W("הגדרות ספר")));
    return;
  }
  // The column is at least this wide, however short the values. The cap below leaves 400 pixels of
  // the screen free: 1520 on a screen 1920 wide. On one 640 wide that would give 240, so 300 is
  // used.
  int widest = kBookColumnWidth;
  for (const BookPropertyRow& row : ReadBookProperties(*book, booksConfig)) {
    const int r = m_table->AddItem();
    m_table->SetText(kNameColumn, r, row.name);
    // The file is a path: left-to-right marks keep its parts in their order inside the
    // right-to-left table.
    const std::string value = row.name == "File" ? MarkLeftToRightPath(row.headerValue) : row.headerValue;
    m_table->SetText(kBookColumn, r, value);
    if (row.inBooksConfig) m_table->SetText(kBooksConfigColumn, r, row.booksConfigValue);
    widest = std::max(widest, m_table->GetTextExtent(plat::ToWx(value)).x + 24);
  }
  // The whole file name in sight, as far as the screen allows.
  widest = std::min(widest, std::max(kBookColumnWidth, wxGetDisplaySize().x - 400));
  // Rebuilds when the width really changes, which includes narrowing again after a book with a
  // long path.
  if (widest != m_table->GetStoredColumnWidth(kBookColumn)) {
    m_table->SetColumnWidth(kBookColumn, widest);
    m_table->RebuildColumns();
    // The window grows but does not shrink: a column of 524 asks for 130 + 524 + 160 + 40 = 854,
    // and a wider window keeps its width.
    SetSize(std::max(GetSize().x, kNameColumnWidth + widest + kBooksConfigColumnWidth + 40), GetSize().y);
  }
  SetTitle(plat::ToWx(cp1255::W("הגדרות ספר") + " - " + book->title));
}
