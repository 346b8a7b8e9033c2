// The lesson-site wizard: a site, a tractate and a page (or every page of the tractate) give
// the address of a recorded lesson; the user opens it, shows the site's home page, or adds
// bookmarks for it.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxChoice;
class wxTextCtrl;
class wxCheckBox;
class wxButton;

class MediaPlayerAccessWizard : public wxDialog {
 public:
  static constexpr unsigned kIdd = 227;
  static constexpr int kPageId = 1508;
  static constexpr int kTractateId = 1507;
  static constexpr int kSiteId = 1509;
  static constexpr int kLinkId = 1510;
  static constexpr int kAllPagesId = 1515;
  static constexpr int kInfoId = 1024;
  static constexpr int kOpenId = 1057;
  static constexpr int kDownloadId = 1512;
  static constexpr int kFavoritesId = 1002;
  static constexpr int kHomePageId = 1514;

  explicit MediaPlayerAccessWizard(wxWindow* parent);

  // The link from the controls; whether it can be used.
  bool ComputeLink();
  // The page list for the chosen tractate.
  void FillPages();
  // The buttons, as a click on them (the wizard closes with OK after Open, Home page and Add
  // To Favorites).
  void OnOpen();
  void OnHomePage();
  void OnAddToFavorites();

  int pageIndex = 0;
  int tractateIndex = 0;
  int siteIndex = 0;
  std::string link;
  int result = 0;
  bool allPages = false;
  std::string generalInformation;
  std::vector<std::string> links;
  std::string shortSourceName;
  std::string tractateTitle;
  std::string siteAddress;

  wxChoice* Pages() const { return pages_; }
  wxChoice* Tractates() const { return tractates_; }
  wxChoice* Sites() const { return sites_; }
  wxCheckBox* AllPages() const { return allPagesBox_; }
  wxButton* OpenButton() const { return open_; }
  wxButton* FavoritesButton() const { return favorites_; }

 private:
  void TakeControls();
  void PutControls();
  void Close(int id);

  wxChoice* pages_ = nullptr;
  wxChoice* tractates_ = nullptr;
  wxChoice* sites_ = nullptr;
  wxTextCtrl* link_ = nullptr;
  wxTextCtrl* info_ = nullptr;
  wxCheckBox* allPagesBox_ = nullptr;
  wxButton* open_ = nullptr;
  wxButton* download_ = nullptr;
  wxButton* favorites_ = nullptr;
};
