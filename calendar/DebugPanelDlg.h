// The statistics' developer panel (dialog 250, modeless): "+ stat day" and "- stat day" move
// the statistics' idea of today by one day (ten with Ctrl held), shown in the edit field.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

class DebugPanelDlg : public wxDialog {
 public:
  static constexpr int kPlusId = 1621;
  static constexpr int kMinusId = 1622;
  static constexpr int kOffsetId = 1623;

  explicit DebugPanelDlg(wxWindow* parent);
  ~DebugPanelDlg() override;
  bool IsLoaded() const { return m_loaded; }
  // The edit field's text (the offset) to and from m_offsetText.
  void DoDataExchange(bool save);
  void Step(bool up);

  std::string m_offsetText = "0";
  std::function<bool()> ctrlHeld;

 private:
  wxTextCtrl* m_offset = nullptr;
  bool m_loaded = false;
};

// The one panel of the main window (made by command 233), null until then and after it is gone.
extern DebugPanelDlg* g_StatisticsDebugPanel;
