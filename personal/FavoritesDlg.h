// The properties of a plain bookmark (dialog 151): its fields, its name to edit and, for a
// remember-my-place bookmark, whether it opens at start-up.
#pragma once

#include "personal/BookmarkProperties.h"
#include "skin/XDialog.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class FavoritesDlg : public XDialog {
 public:
  static constexpr unsigned kDialogId = 151;
  static constexpr int kUniqueTextId = 1081;
  static constexpr int kExactTextId = 1082;
  static constexpr int kBookTextId = 1083;
  static constexpr int kAnchorTextId = 1084;
  static constexpr int kNameId = 1085;
  static constexpr int kLoadingChoiceId = 1090;
  static constexpr int kLoadAtStartupId = 1571;

  explicit FavoritesDlg(wxWindow* parent);
  // wxID_OK with the members taken from the controls, or wxID_CANCEL.
  int DoModal();

  // The members (Windows-1255), set before the dialog runs.
  BookmarkProperties properties;

  // The controls, for tests.
  wxTextCtrl* NameEdit() const { return name_; }
  wxCheckBox* LoadAtStartupBox() const { return loadAtStartup_; }

 private:
  void OnInit(wxInitDialogEvent& event);
  // The controls into the members.
  void StoreControls();
  void OnOK();

  wxTextCtrl* book_ = nullptr;
  wxTextCtrl* anchor_ = nullptr;
  wxTextCtrl* exact_ = nullptr;
  wxTextCtrl* unique_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxComboBox* loadingChoice_ = nullptr;
  wxCheckBox* loadAtStartup_ = nullptr;
};

// The captions: "זכור את מקומי בספר זה" for a remember-my-place bookmark, else "הגדרות סימניה".
const char* FavoritesDlgCaptionUtf8(bool remember);
