/*
 * Lets the user pick a site, tractate and page, and shows the lesson address computed from the
 * site table. A change in a control runs ComputeLink, through FillPages for the tractate:
 * TakeControls copies the controls into the public fields, ComputeLessonLink works out the link,
 * and PutControls writes the fields back. Because ComputeLink begins by reading the controls, code
 * that changes a field has to call PutControls first or the change is lost. A closing button
 * leaves its id in result, with the fields for the caller to read.
 */
#include "media/MediaPlayerAccessWizardUi.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/text/HebrewNumber.h"
#include "media/LessonSites.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

MediaPlayerAccessWizard::MediaPlayerAccessWizard(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("אשף הגישה לאתרי דף יומי חינמיים")) {
  SetLayoutDirection(wxLayout_RightToLeft);
  tractates_ = new wxChoice(this, kTractateId);
  for (int t = 0; t < kTractateCount; ++t) tractates_->Append(plat::ToWx(cp1255::W("מסכת ") + TractateName(t)));
  pages_ = new wxChoice(this, kPageId);
  sites_ = new wxChoice(this, kSiteId);
  allPagesBox_ = new wxCheckBox(this, kAllPagesId, wxString::FromUTF8("כל הדפים במסכת"));
  link_ = new wxTextCtrl(this, kLinkId, wxString(), wxDefaultPosition, wxSize(420, -1), wxTE_READONLY);
  info_ = new wxTextCtrl(this, kInfoId, wxString(), wxDefaultPosition, wxSize(420, 70), wxTE_MULTILINE | wxTE_READONLY);
  open_ = new wxButton(this, kOpenId, wxString::FromUTF8("נגן"));
  download_ = new wxButton(this, kDownloadId, "Download");
  download_->Hide();
  favorites_ = new wxButton(this, kFavoritesId, wxString::FromUTF8("הוסף סמניה"));
  auto* home = new wxButton(this, kHomePageId, wxString::FromUTF8("הצג את דף הבית"));
  auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("בטל"));

  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  auto label = [this](const char* utf8) { return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(utf8)); };
  grid->Add(label("אתר"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(sites_, 1, wxEXPAND);
  grid->Add(label("מסכת"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(tractates_, 1, wxEXPAND);
  grid->Add(label("דף"), 0, wxALIGN_CENTER_VERTICAL);
  auto* pageRow = new wxBoxSizer(wxHORIZONTAL);
  pageRow->Add(pages_, 1, wxEXPAND);
  pageRow->Add(allPagesBox_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
  grid->Add(pageRow, 1, wxEXPAND);
  grid->Add(label("קישור"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(link_, 1, wxEXPAND);
  auto* infoBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("מידע כללי"));
  infoBox->Add(info_, 1, wxEXPAND);
  auto* note = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("הערה"));
  note->Add(new wxStaticText(this, wxID_ANY,
                             wxString::FromUTF8("שים לב - הקישורים מחושבים לפי נוסחה - ולכן לא בהכרח שאכן כל הקישורים "
                                                "המופקים על ידי אשף זה - אכן קיימים"),
                             wxDefaultPosition, wxSize(420, -1)));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* b : {open_, download_, favorites_, home, cancel}) buttons->Add(b, 0, wxALL, 4);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
  sizer->Add(infoBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  sizer->Add(note, 0, wxEXPAND | wxALL, 10);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 6);
  SetSizerAndFit(sizer);

  // The page list depends on the tractate, so this choice rebuilds it; FillPages then computes the
  // link itself.
  tractates_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillPages(); });
  pages_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ComputeLink(); });
  sites_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ComputeLink(); });
  allPagesBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ComputeLink(); });
  open_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpen(); });
  download_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(kDownloadId); });
  favorites_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddToFavorites(); });
  home->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHomePage(); });

  // Start-up: the first tractate, the table, its pages and sites.
  PutControls();
  {
    // The busy cursor lasts for this block, as the refresh may wait for a download.
    wxBusyCursor wait;
    RefreshSiteTable();
  }
  // The site list is still empty here, so this call sets siteIndex to -1; it is set to 0 below,
  // once the list has entries.
  FillPages();
  pageIndex = 0;
  sites_->Append(" ");
  for (int i = 0; i < SiteCount(g_NetConfig); ++i) sites_->Append(plat::ToWx(SiteName(g_NetConfig, i)));
  siteIndex = 0;
  // Selects the blank site before ComputeLink reads the controls again.
  PutControls();
  ComputeLink();
  SetTitle(plat::ToWx(SiteWizardCaption()));
  CentreOnParent();
}

void MediaPlayerAccessWizard::TakeControls() {
  pageIndex = pages_->GetSelection();
  tractateIndex = tractates_->GetSelection();
  siteIndex = sites_->GetSelection();
  allPages = allPagesBox_->GetValue();
}

void MediaPlayerAccessWizard::PutControls() {
  // An index past the end is skipped, as at start-up while the lists are empty; -1 passes and
  // clears the selection. These setters send no events, so the handlers are not run again.
  if (pageIndex < static_cast<int>(pages_->GetCount())) pages_->SetSelection(pageIndex);
  if (tractateIndex < static_cast<int>(tractates_->GetCount())) tractates_->SetSelection(tractateIndex);
  if (siteIndex < static_cast<int>(sites_->GetCount())) sites_->SetSelection(siteIndex);
  allPagesBox_->SetValue(allPages);
  link_->ChangeValue(plat::ToWx(link));
  info_->ChangeValue(plat::ToWx(generalInformation));
}

void MediaPlayerAccessWizard::FillPages() {
  TakeControls();
  pages_->Clear();
  // Pages count from 2, so 63 of them are pages 2 to 64.
  if (tractateIndex >= 0)
    for (int p = 2; p <= TractatePages(tractateIndex) + 1; ++p) pages_->Append(plat::ToWx(HebrewNumber(p)));
  pageIndex = pages_->GetCount() > 0 ? 0 : -1;
  // Has to be selected before ComputeLink, which takes the page from the control.
  pages_->SetSelection(pageIndex);
  ComputeLink();
}

bool MediaPlayerAccessWizard::ComputeLink() {
  TakeControls();
  // The list begins with a blank entry: entry k is site k - 1, the blank no site.
  const LessonLink l = ComputeLessonLink(g_NetConfig, siteIndex - 1, tractateIndex, pageIndex, allPages);
  link = l.link;
  shortSourceName = l.shortSourceName;
  siteAddress = l.siteUrl;
  generalInformation = l.comment;
  pages_->Enable(!allPages);
  // A single address can be opened, a whole tractate cannot; adding bookmarks works for both.
  open_->Enable(l.usable && !allPages);
  download_->Enable(l.usable);
  favorites_->Enable(l.usable);
  favorites_->SetLabel(wxString::FromUTF8(allPages ? "הוסף סמניות על כל דפי המסכת" : "הוסף סמניה"));
  PutControls();
  return l.usable;
}

// The dialog returns wxID_OK for each of these buttons, so the caller tells them apart by result.
// Outside a modal run just the id is recorded.
void MediaPlayerAccessWizard::Close(int id) {
  result = id;
  if (IsModal()) EndModal(wxID_OK);
}

void MediaPlayerAccessWizard::OnOpen() { Close(kOpenId); }

void MediaPlayerAccessWizard::OnHomePage() {
  if (g_NoFileAccess) return;
  Close(kHomePageId);
}

void MediaPlayerAccessWizard::OnAddToFavorites() {
  TakeControls();
  links.clear();
  if (!allPages) {
    links.push_back(link);
  } else {
    // With allPages set, ComputeLessonLink would give a caption instead of an address, so it is
    // switched off while each page is computed.
    allPages = false;
    const int chosen = pageIndex;
    for (int p = 0; p < TractatePages(tractateIndex) && static_cast<int>(links.size()) < kMaxLessonLinks; ++p) {
      // PutControls selects page p, which ComputeLink then reads back; without it each pass would
      // compute the same page.
      pageIndex = p;
      PutControls();
      ComputeLink();
      links.push_back(link);
    }
    // The user's page is selected again, but allPages stays false, so links rather than allPages
    // shows how many addresses were collected.
    pageIndex = chosen;
    PutControls();
  }
  tractateTitle = cp1255::W("מסכת ") + TractateName(tractateIndex);
  Close(kFavoritesId);
}
