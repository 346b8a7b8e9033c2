// The developer settings panel (dialog 144, "Settings"): "Convert" opens the conversion
// workbench, "Prop" the book properties; its hidden controls are exchanged with its fields and
// used by nothing else. Modeless, made hidden at start-up; closing it only hides it.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class SettingsGld : public wxDialog {
 public:
  struct Services {
    std::function<void()> convert;      // the main window's OnConvert
    std::function<void()> refreshTree;  // "Ref. Tree": rebuilds the book tree
    std::function<void()> debugAction;  // "Debug"
    std::function<void()> properties;   // "Prop", after g_Debug was set
  };
  static constexpr int kOkId = 1, kConvertId = 1023, kRefreshTreeId = 1042, kDebugId = 1067, kPropId = 1054;
  static constexpr int kEdit1017 = 1017, kEdit1012 = 1012, kEdit1006 = 1006, kMergeId = 1008;

  SettingsGld(wxWindow* parent, Services services);

  // The data exchange of the hidden controls with the fields.
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  void OnProp();

  std::string m_value1017 = "100", m_value1012 = "200", m_value1006 = "150";
  bool m_mergeOverlap = true;

 private:
  Services m_services;
};
