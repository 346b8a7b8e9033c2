/*
 * Shows one book's parameters in a check list and writes the checked ones to other books. The
 * constructor gathers targets and parameters once; DoModal opens the window only if there is
 * something to copy and somewhere to copy it. OnOK turns the check marks back into parameters, has
 * them written to the configuration and then refreshes the books from it. The outcome is kept in
 * m_copied, which also decides the return code.
 */
#include "library/BookConfigCopierUi.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "library/BookLibrary.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

BookConfigCopier::BookConfigCopier(wxWindow* parent, BookLibrary& library, const BookInfo* source,
                                   std::vector<BookInfo*> targets)
    : wxDialog(parent, wxID_ANY, "Book config copier", wxDefaultPosition, wxSize(520, 380),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_library(library),
      m_source(source) {
  // The source is never its own target.
  for (BookInfo* t : targets)
    if (t && t != source) m_targets.push_back(t);
  if (m_source) m_parameters = CopyableBookParameters(*m_source, m_library.BooksConfig());

  SetLayoutDirection(wxLayout_RightToLeft);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  std::string from = m_source ? cp1255::W("מספר: ") + m_source->title + " (" + std::to_string(m_source->uniqueId) + ")"
                              : std::string();
  sizer->Add(new wxStaticText(this, wxID_ANY, plat::ToWx(from)), 0, wxALL, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              plat::ToWx(cp1255::W("אל הספרים המסומנים: ") + std::to_string(m_targets.size()))),
             0, wxLEFT | wxRIGHT, 8);
  m_list = new MyList(this, kParametersId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  m_list->Init(true);
  m_list->SetColumnCount(2);
  m_list->SetText(kKeyColumn, -1, cp1255::W("מפתח"));
  m_list->SetText(kValueColumn, -1, cp1255::W("ערך"));
  m_list->SetColumnWidth(kKeyColumn, 150);
  m_list->SetColumnWidth(kValueColumn, 300);
  m_list->RebuildColumns();
  for (const BookParameter& p : m_parameters) {
    // Rows are added in the order of m_parameters, one for each, because OnOK takes the check mark
    // of row i as that of m_parameters[i]. Sorting or leaving out rows here would copy the wrong
    // parameters.
    const int r = m_list->AddItem();
    m_list->SetText(kKeyColumn, r, p.key);
    m_list->SetText(kValueColumn, r, p.shownValue);
    m_list->SetCheck(r, p.copyByDefault);
  }
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
  SetSizer(sizer);
  // This handler does not skip the event, so the dialog's own OK handling does not run and OnOK
  // must end the window itself. Cancel keeps the default handling.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

int BookConfigCopier::DoModal() {
  // Cleared first, so that a refusal or Cancel does not leave the count of an earlier run.
  m_copied = 0;
  if (!m_source) {
    ShowUserMessage("ERROR: no book is shown in the active page");
    return wxID_CANCEL;
  }
  if (m_targets.empty()) {
    ShowUserMessage("ERROR: no books are checked in the book tree");
    return wxID_CANCEL;
  }
  if (m_parameters.empty()) {
    ShowUserMessage("ERROR: the shown book has no parameters to copy");
    return wxID_CANCEL;
  }
  return ShowModal();
}

void BookConfigCopier::OnOK() {
  std::vector<BookParameter> chosen;
  for (std::size_t i = 0; i < m_parameters.size(); ++i)
    if (m_list->GetCheck(static_cast<int>(i))) chosen.push_back(m_parameters[i]);
  m_copied = m_source ? CopyBookParameters(chosen, *m_source, m_targets, m_library.BooksConfig()) : 0;
  // Writing the sections leaves the fields of the BookInfo objects as they were; this reads them
  // back in and derives vowelMode again.
  if (m_copied > 0)
    for (BookInfo* t : m_targets) m_library.ApplyBooksConfig(*t);
  const int code = m_copied > 0 ? wxID_OK : wxID_CANCEL;
  // EndModal is valid only while the modal loop runs; called directly, OnOK just records the code.
  if (IsModal()) EndModal(code);
  else SetReturnCode(code);
}
