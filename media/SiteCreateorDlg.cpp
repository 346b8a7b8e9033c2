/*
 * Runs the site creator's dialog and passes the work to a SiteCreator that it owns. A setting
 * exists as a control, as a member of the dialog and in the creator's settings; loading copies it
 * outward to the controls, and a change by the user copies it back and stores it. The build runs
 * on the dialog's own thread and reports through Sink, which repaints directly and reads the
 * keyboard itself. Two flags, pushing_ and building_, hold back saving while controls are being
 * filled or a build is running.
 */
#include "media/SiteCreateorDlg.h"

#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "search/SearchScope.h"

namespace {

bool LoadSiteCreateorDlgResource() { return plat::LoadEmbeddedXrc(kSiteCreateorDlgXrc, "di7-site-creator-dlg.xrc"); }

// Null when the control is absent or of another type, so the pointers kept from it are tested
// before use.
template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

// The order must match the flag arrays in TakeControls and PushControls, which pair switches with
// boxes by index.
constexpr int kCheckIds[5] = {SiteCreateorDlg::kClearDestId, SiteCreateorDlg::kCopyDefaultFilesId,
                              SiteCreateorDlg::kCreateIndexesId, SiteCreateorDlg::kCopyPicturesId,
                              SiteCreateorDlg::kCreateBooksId};

}  // namespace

// The build's progress in the dialog: the bar and the caption repainted at once after every
// entry (the build runs on this thread), Escape read from the keyboard's state.
class SiteCreateorDlg::Sink : public SiteCreatorSink {
 public:
  explicit Sink(SiteCreateorDlg& dlg) : dlg_(dlg) {}
  void ShowProgress(bool show) override {
    if (dlg_.progress_) dlg_.progress_->Show(show);
    dlg_.Update();
  }
  void SetProgressRange(int max) override {
    // A build with nothing to do would give a range of 0, so the bar gets at least 1.
    if (dlg_.progress_) dlg_.progress_->SetRange(std::max(1, max));
  }
  void SetProgress(int position) override {
    if (dlg_.progress_) {
      // Held to the range, since a gauge does not accept a value above it.
      dlg_.progress_->SetValue(std::min(position, dlg_.progress_->GetRange()));
      dlg_.progress_->Update();
    }
    dlg_.Update();
  }
  void SetCaption(const std::string& text) override {
    dlg_.SetTitle(plat::ToWx(text));
    dlg_.Update();
  }
  void SetBusy(bool busy) override {
    // Busy cursors nest by count, and the check keeps an end without a matching begin from
    // reaching the toolkit.
    if (busy) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
  }
  // Reads the key's present state, so it needs no key event to be delivered during the build.
  bool StopRequested() override { return wxGetKeyState(WXK_ESCAPE); }
  // Waits until the key is up, looking every 100 ms, so that one long press is not taken for a
  // further request.
  void WaitForStopRelease() override {
    while (wxGetKeyState(WXK_ESCAPE)) wxMilliSleep(100);
  }

 private:
  SiteCreateorDlg& dlg_;
};

// Sink only stores the reference here, so it can be given a dialog that is still being
// constructed. The creator gets a plain pointer to it, and the dialog keeps ownership.
SiteCreateorDlg::SiteCreateorDlg(wxWindow* parent, SiteRenderFunction render)
    : XDialog(kDialogId, parent),
      creator_(std::make_unique<SiteCreator>(std::move(render))),
      sink_(std::make_unique<Sink>(*this)) {
  creator_->sink = sink_.get();
  creator_->checkedBooks = [] { return GlobalGetCheckedBookList(); };
  if (LoadSiteCreateorDlgResource()) CreateFromResource("IDD_SITE_CREATOR");
  // Without the resource a bare window is created, so the dialog still opens, with its control
  // pointers null.
  if (!GetHandle()) Create("Site creator", wxDefaultPosition, wxSize(470, 370));
  for (int i = 0; i < 5; ++i) checks_[i] = Item<wxCheckBox>(this, kCheckIds[i]);
  baseUrl_ = Item<wxTextCtrl>(this, kBaseUrlId);
  pageWidth_ = Item<wxTextCtrl>(this, kPageWidthId);
  progress_ = Item<wxGauge>(this, kProgressId);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
  for (int id : kCheckIds) Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); }, id);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); }, kBaseUrlId);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); }, kPageWidthId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); }, kCreateId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExplore(); }, kExploreId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); }, kTestId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

// Defined here because destroying the unique_ptr needs the full Sink class, which the header only
// declares.
SiteCreateorDlg::~SiteCreateorDlg() = default;

int SiteCreateorDlg::DoModal() { return ShowModal(); }

// Runs when the dialog is shown, not when it is constructed, so the settings are read at that
// moment. The bar stays hidden until the build asks for it.
bool SiteCreateorDlg::OnInitDialog() {
  InitXDialog("SiteCreateorDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  if (progress_) progress_->Hide();
  creator_->Init();
  LoadSettings();
  Refresh(false);
  return true;
}

void SiteCreateorDlg::LoadSettings() {
  creator_->LoadSettings();
  const SiteCreatorSettings& s = creator_->settings;
  m_clear_dest = s.m_clear_dest;
  m_copy_default_files = s.m_copy_default_files;
  m_create_indexes = s.m_create_indexes;
  m_copy_pictures = s.m_copy_pictures;
  m_create_books = s.m_create_books;
  m_base_url_for_google_search = s.m_base_url_for_google_search;
  m_page_width = s.m_page_width;
  PushControls();
}

// The controls are read first, so what is stored is what the user sees.
void SiteCreateorDlg::SaveSettings() {
  TakeControls();
  SiteCreatorSettings& s = creator_->settings;
  s.m_clear_dest = m_clear_dest;
  s.m_copy_default_files = m_copy_default_files;
  s.m_create_indexes = m_create_indexes;
  s.m_copy_pictures = m_copy_pictures;
  s.m_create_books = m_create_books;
  s.m_base_url_for_google_search = m_base_url_for_google_search;
  s.m_page_width = m_page_width;
  creator_->SaveSettings();
}

void SiteCreateorDlg::OnSettingChanged() {
  if (!pushing_ && !building_) SaveSettings();
}

// A missing control leaves its member alone, so a value loaded earlier survives the next save.
void SiteCreateorDlg::TakeControls() {
  int* flags[5] = {&m_clear_dest, &m_copy_default_files, &m_create_indexes, &m_copy_pictures, &m_create_books};
  for (int i = 0; i < 5; ++i)
    if (checks_[i]) *flags[i] = checks_[i]->GetValue() ? 1 : 0;
  if (baseUrl_) m_base_url_for_google_search = plat::FromWx(baseUrl_->GetValue());
  if (pageWidth_) m_page_width = plat::FromWx(pageWidth_->GetValue());
}

void SiteCreateorDlg::PushControls() {
  // Were a change event to arrive halfway, OnSettingChanged would read controls not yet filled and
  // store their old contents over the loaded ones. ChangeValue, unlike SetValue, sends no text
  // event either.
  pushing_ = true;
  const int flags[5] = {m_clear_dest, m_copy_default_files, m_create_indexes, m_copy_pictures, m_create_books};
  for (int i = 0; i < 5; ++i)
    if (checks_[i]) checks_[i]->SetValue(flags[i] != 0);
  if (baseUrl_) baseUrl_->ChangeValue(plat::ToWx(m_base_url_for_google_search));
  if (pageWidth_) pageWidth_->ChangeValue(plat::ToWx(m_page_width));
  pushing_ = false;
}

void SiteCreateorDlg::OnOK() {
  if (building_) return;
  SaveSettings();
  EndModal(wxID_OK);
}

// Closes without saving, but also without undoing: changes were stored as they were made. The
// close box comes here too, so it does nothing during a build.
void SiteCreateorDlg::OnCancel() {
  if (building_) return;
  EndModal(wxID_CANCEL);
}

void SiteCreateorDlg::OnCreate() {
  if (building_) return;
  SaveSettings();
  // While this is set, OK, Cancel, a second Create and the saving of changed controls are ignored.
  building_ = true;
  creator_->Create();
  building_ = false;
}

void SiteCreateorDlg::OnExplore() { plat::OpenDocument(creator_->outputFolder); }

void SiteCreateorDlg::OnTest() { plat::OpenDocument(plat::JoinPath(creator_->outputFolder, "a_root.html")); }

// Goes straight to the creator: it neither reads the controls nor sets building_, as OnCreate
// does.
bool SiteCreateorDlg::CreateSite(bool createIndexes, bool createBooks) {
  return creator_->CreateSite(createIndexes, createBooks);
}

int SiteCreateorDlg::ExportBook(BookInfo* book, IndexEntry* entry, const std::string& crumbs, bool noSplit) {
  return creator_->ExportBook(book, entry, crumbs, noSplit);
}

char SiteCreateorDlg::GetSplitMarker(const BookInfo* book) const { return creator_->GetSplitMarker(book); }

void RunSiteCreator(wxWindow* parent, SiteRenderFunction render) {
  SiteCreateorDlg dlg(parent, std::move(render));
  dlg.DoModal();
}
