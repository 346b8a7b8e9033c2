// The site creator (dialog 235, "Site creator"): the switches of a build, the base address of
// the site's searches and the page width, every change stored at once in SiteCreatorConfig.cfg;
// "Create" builds the site in the folder "online" of the user-data folder on the dialog's
// thread, the bar and the caption showing its progress, Escape stopping it after the entry
// at hand. The build itself is SiteCreator's.
#pragma once

#include <memory>
#include <string>

#include "media/SiteCreator.h"
#include "skin/XDialog.h"

class wxCheckBox;
class wxGauge;
class wxTextCtrl;
struct BookInfo;
struct IndexEntry;

class SiteCreateorDlg : public XDialog {
 public:
  static constexpr unsigned kDialogId = 235;
  static constexpr int kClearDestId = 1556;
  static constexpr int kCopyDefaultFilesId = 1555;
  static constexpr int kCreateIndexesId = 1552;
  static constexpr int kCopyPicturesId = 1554;
  static constexpr int kCreateBooksId = 1553;
  static constexpr int kBaseUrlId = 1557;
  static constexpr int kPageWidthId = 1558;
  static constexpr int kProgressId = 1125;
  static constexpr int kCreateId = 1517;
  static constexpr int kExploreId = 1559;
  static constexpr int kTestId = 1002;

  // render: how a book's page is made (GlobalExportBookHtml in the program).
  SiteCreateorDlg(wxWindow* parent, SiteRenderFunction render);
  ~SiteCreateorDlg() override;
  int DoModal();

  // The members bound to the controls.
  int m_clear_dest = 0;
  int m_copy_default_files = 0;
  int m_create_indexes = 0;
  int m_copy_pictures = 0;
  int m_create_books = 0;
  std::string m_base_url_for_google_search;
  std::string m_page_width;

  bool OnInitDialog();
  void LoadSettings();
  void SaveSettings();
  void OnSettingChanged();
  void OnOK();
  void OnCancel();
  void OnCreate();
  void OnExplore();
  void OnTest();
  bool CreateSite(bool createIndexes, bool createBooks);
  int ExportBook(BookInfo* book, IndexEntry* entry, const std::string& crumbs, bool noSplit);
  char GetSplitMarker(const BookInfo* book) const;

  SiteCreator& Creator() { return *creator_; }
  bool Building() const { return building_; }

 private:
  class Sink;
  // Controls to members and back.
  void TakeControls();
  void PushControls();

  std::unique_ptr<SiteCreator> creator_;
  std::unique_ptr<Sink> sink_;
  wxCheckBox* checks_[5] = {};
  wxTextCtrl* baseUrl_ = nullptr;
  wxTextCtrl* pageWidth_ = nullptr;
  wxGauge* progress_ = nullptr;
  bool pushing_ = false;
  bool building_ = false;
};

// Runs the site creator modally over the main window (command 29229).
void RunSiteCreator(wxWindow* parent, SiteRenderFunction render);

// Generated at configure time from resources/dialogs/SiteCreateorDlg.xrc.
extern const char* const kSiteCreateorDlgXrc;
