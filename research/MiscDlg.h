// The service side panel (dialog 205): the form of the current service plug-in in a skinned
// child window of the main window's right panel. The form itself (rows, slots, saved values,
// requests, runs) is ServiceForm; the panel shows it in its grid and its main text box, polls
// the watched slots every 100 ms, runs the service on Enter and shows the plug-in's menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "research/ServiceForm.h"
#include "skin/XDialog.h"

class MyListCtrl;
class wxTextCtrl;

class MiscDlg : public XDialogPanel, public ServiceFormView {
 public:
  static constexpr unsigned kIdd = 205;
  static constexpr int kMainTextId = 1024;
  static constexpr int kGridId = 1315;
  static constexpr unsigned kPollTimerId = 0;
  static constexpr int kPollTimerMs = 100;
  static constexpr int kClientWidth = 206;
  static constexpr int kClientHeight = 514;
  // The first menu item's id; item n has this plus n.
  static constexpr int kFirstMenuItemId = 26000;

  explicit MiscDlg(wxWindow* parent);
  ~MiscDlg() override;

  // The skin, the grid, the current plug-in (g_CurrentPlugInPath) and the poll timer.
  void OnInitDialog();

  std::string LoadPlugIn(const std::string& definition, bool* hasMenu, const std::string& valuesFile = {});
  bool RunService();
  bool SavePlugInValues() { return m_form->SavePlugInValues(); }
  bool SavePlugInValues(const std::string& path) { return m_form->SavePlugInValues(path); }
  bool WriteServiceRequest(const std::string& request, const std::string& report) {
    return m_form->WriteServiceRequest(request, report);
  }
  // Shows the plug-in's menu at the mouse and runs the chosen command. False when the plug-in
  // has an ExecFile or no entries, or nothing was chosen.
  bool ShowPlugInMenu();
  // Tests choose the menu's item here (the item's index, -1 for none) instead of the user.
  std::function<int(int itemCount)> chooseMenuItem;

  void SetupGrid() { m_form->SetupGrid(); }
  void OnMainTextChanged() { m_form->OnMainTextChanged(); }
  std::string GetRowValue(int row, const std::string& type) const { return m_form->GetRowValue(row, type); }

  MyListCtrl* Grid() const { return m_grid; }
  wxTextCtrl* MainBox() const { return m_mainText; }
  ServiceForm& Form() { return *m_form; }
  // The preview lines as last set (Windows-1255).
  const std::string& PreviewText(int line) const { return line == 0 ? m_preview1 : m_preview2; }
  const std::string& MainTitleText() const { return m_mainTitle; }

  // ServiceFormView.
  std::string MainText() override;
  void ShowMainBox(bool show) override;
  void SetMainTitle(const std::string& text, const std::string& tooltip) override;
  void SetPreviews(const std::string& first, const std::string& second) override;
  void SetWaitCursor(bool on) override;

 protected:
  void OnTimer(unsigned id) override;

 private:
  void LayoutItems();
  static int OnGridCallback(MyListCtrlEvent* event, void* self);

  MyListCtrl* m_grid = nullptr;
  wxTextCtrl* m_mainText = nullptr;
  std::unique_ptr<ServiceForm> m_form;
  std::string m_preview1, m_preview2, m_mainTitle;
  bool m_initialised = false;
  bool m_running = false;
};

// Loads the panel's resources once; false when they cannot be read.
bool LoadMiscDlgResources();

// Generated at configure time from resources/dialogs/MiscDlg.xrc.
extern const char* const kMiscDlgXrc;
