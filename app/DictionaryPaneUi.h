// The main window's dictionary pane: the pane window with its browser view, the controls around
// it in the right column, their values, the page for the chosen word, the editors' dictionary
// tools, and the step of the main timer that watches the chosen word. The window owns one (made
// with it) and reaches it through CDi7Dlg::Dictionary(); the pane reaches the window through its
// public calls (the skin objects, LayoutPanes, SaveUserConfig, the active pane, the page
// command dispatcher and the poll's duties).
#pragma once

#include <memory>
#include <string>

#include "search/DictionaryPage.h"

class CDi7Dlg;
class CHHCtrl;
class DicionaryDlg;
class FindAnotherTextInDictDlg;
class wxButton;
class wxCheckBox;
class wxTextCtrl;

class DictionaryPaneUi {
 public:
  static constexpr int kDictPaneId = 1153;
  static constexpr int kDictTextId = 1164;
  static constexpr int kDicFindId = 1165;
  static constexpr int kDicClearId = 1166;
  static constexpr int kDicAllId = 1167;
  static constexpr int kFindOtherDictTextId = 1155;
  static constexpr int kDicAutoId = 1168;
  static constexpr int kDicMode0Id = 1169;
  static constexpr int kDicMode1Id = 1170;
  static constexpr int kDicMode2Id = 1171;
  static constexpr int kCheckDictMefarshimId = 1158;
  static constexpr int kCheckDictShowGimId = 1159;
  static constexpr int kTranslateDirectionId = 1161;
  static constexpr int kDictSettingsId = 1157;
  static constexpr int kDictSourceId = 1160;

  explicit DictionaryPaneUi(CDi7Dlg& window);
  ~DictionaryPaneUi();
  DictionaryPaneUi(const DictionaryPaneUi&) = delete;
  DictionaryPaneUi& operator=(const DictionaryPaneUi&) = delete;

  // The pane, its window for other words and the controls made (once), the user's dictionary
  // entries taken, the timer's step installed (start-up).
  void Init();
  // Whether the controls are made (the right column then gives the pane its block).
  bool Made() const { return text_ != nullptr; }
  // Lays the dictionary block out in the right column between top and bottom.
  void Layout(int x, int top, int width, int bottom, bool shown);
  // The combined dictionary into the engine, and the dictionaries' pictures.
  void LoadDictionaries();
  // The commentator groups and the dictionaries' on/off choices.
  void LoadSources();
  // Builds and shows the pane's page for the word ("refresh": the last word again).
  void ShowPage(const std::string& word);
  // The welcome page is written and shown once the window is on the screen, after the start
  // pages: no browser engine is started before the window shows.
  void RequestWelcomePage() { welcomePending_ = true; }
  bool WelcomePending() const { return welcomePending_; }
  // The editors' tools: the combined file built from the sources and opened; one file
  // normalised (Shift held: sorted by kind first).
  void BuildFinalDictionary();
  void NormalizeDictionaryFile(const std::string& path, bool mergeRepeats, bool foldHeadwords);
  // An entry "key=value" added to the user's own dictionary, which is then loaded again.
  void AddUserEntry(const std::string& entry);
  // The controls' handlers.
  void OnDictSource();
  void OnDictSettings();
  void OnDicMode0();
  void OnDicMode1();
  void OnDicMode2();
  void OnDicClear();
  void OnDicFind();
  void OnDictTextChange();
  void OnDicAuto();
  void OnDicAll();
  void OnFindOtherDictText();
  void OnCheckDictShowGim();
  void OnCheckDictMefarshim();
  void OnTranslateDirection();
  // The main timer's dictionary step.
  void Poll();
  const DictionaryPoll& PollState() const { return poll_; }
  // The pane, its view and the small window for other words (null before start-up made them).
  DicionaryDlg* Pane() const { return pane_; }
  CHHCtrl* Browser() const;
  // The window for other words, made when it is first needed.
  FindAnotherTextInDictDlg* FindAnotherTextDlg();
  // The dictionary text field's value (Windows-1255), and set as typed (the change handler
  // runs).
  std::string Text() const;
  void SetText(const std::string& text);

 private:
  class NestedWindowWatch;
  void CreateControls();
  // The controls read into the values, and the values shown in the controls.
  void TakeValues();
  void ShowValues();
  void ShowItem(int id, bool show);
  // Moves the skin object "DictText" to the strip the layout gave it.
  void PlaceText();

  CDi7Dlg& window_;
  DicionaryDlg* pane_ = nullptr;
  FindAnotherTextInDictDlg* other_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  wxButton* find_ = nullptr;
  wxButton* clear_ = nullptr;
  wxButton* all_ = nullptr;
  wxButton* findOther_ = nullptr;
  wxCheckBox* autoBox_ = nullptr;
  wxCheckBox* mode_[3] = {};
  wxCheckBox* mefarshim_ = nullptr;
  wxCheckBox* gim_ = nullptr;
  wxCheckBox* translate_ = nullptr;
  wxButton* settings_ = nullptr;
  wxButton* source_ = nullptr;

  // The window's values of these controls.
  std::string dictText_;
  bool autoOn_ = false;
  bool useCommentators_ = false;
  bool showGematria_ = false;
  bool translateDirection_ = false;

  DictionaryPage page_;
  DictionaryPoll poll_;
  bool inPoll_ = false;
  std::unique_ptr<NestedWindowWatch> nested_;
  // Where the skin object "DictText" belongs now (its Location), from the layout.
  std::string textLocation_;
  bool welcomePending_ = false;
};
