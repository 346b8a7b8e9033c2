// The daily-learning schedule of one book (dialog 182, "הגדרות לימוד יומי"): daily learning on
// or off, where today's portion starts, how many portions a day, portions by headings or by
// paragraphs, and what happens at the end of the book. It builds the book's daily file from the
// book's rendered page. The caller sets the book (and, when it has one, the rendered page), runs
// the dialog and then reads which way the enabled state changed.
#pragma once

#include <functional>
#include <string>

#include "skin/XDialog.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;
struct BookInfo;

class DailyLearningBookSettingDlg : public XDialog {
 public:
  static constexpr unsigned kDialogId = 182;
  static constexpr int kEnabledId = 1130;
  static constexpr int kStartDayId = 1302;
  static constexpr int kUnitId = 1304;
  static constexpr int kOnFinishId = 1305;
  static constexpr int kLocateId = 1306;
  static constexpr int kQuantityId = 1307;
  static constexpr int kRebuildId = 1001;
  static constexpr int kMaxQuantityChoice = 20;

  explicit DailyLearningBookSettingDlg(wxWindow* parent);
  int DoModal();

  // Set by the caller before the dialog runs.
  BookInfo* m_Book = nullptr;
  std::string m_SourcePagePath;  // the book's rendered page; empty when there is none
  // Results after OK.
  bool m_BecameEnabled = false;
  bool m_BecameDisabled = false;

  // Filled as the dialog opens.
  std::string m_WindowTitle;
  std::string m_SectionName;
  std::string m_BasePagePath;
  std::string m_DailyFilePath;
  int m_InitialUnit = 0;
  bool m_InitialEnabled = false;
  // The controls' values.
  bool m_Enabled = false;
  std::string m_StartDay;
  int m_Unit = -1;
  int m_OnFinish = -1;
  int m_QuantityIndex = -1;

  // The handlers (tests call them too).
  void OnInitDialog();
  void OnOK();
  void OnLocate();
  void OnRebuild();
  void OnStartDayEdited();
  // The builder over the base page with the dialog's unit and quantity; false after a failure
  // (its message shown).
  bool BuildDailyFile(const std::string& basePagePath, const std::string& dailyFilePath);
  static std::string SplitIntoParagraphs(const std::string& body, const std::string& heading, const std::string& key);
  bool StartDayExists();
  bool UpdateEnabledBooks(bool enable);

  // The controls into the members, and back.
  void TakeControlValues();
  void ShowControlValues();

  // Whether Shift is held (tests put their own here).
  std::function<bool()> shiftHeld;

  wxTextCtrl* StartDayEdit() const { return startDay_; }
  wxCheckBox* EnabledBox() const { return enabled_; }
  wxComboBox* QuantityCombo() const { return quantity_; }
  wxComboBox* UnitCombo() const { return unit_; }
  wxComboBox* OnFinishCombo() const { return onFinish_; }

 private:
  wxCheckBox* enabled_ = nullptr;
  wxTextCtrl* startDay_ = nullptr;
  wxComboBox* unit_ = nullptr;
  wxComboBox* onFinish_ = nullptr;
  wxComboBox* quantity_ = nullptr;
  bool refilling_ = false;
};

// Runs after the schedule dialog's OK: the open daily-learning page is rebuilt when the main
// window finds one (its hook), else the prev and next places of every enabled book are computed
// again and saved.
void UpdateDailyLearningAfterSettings();
// The main window's part: true when it found and rebuilt the open page.
void SetDailyLearningPageRefreshHook(std::function<bool()> hook);
