// The service panel in the main window's right panel: a drop-down of the plug-in definitions of
// the program folder's "PlugIns" folder, the plug-in's caption, its menu button, the button for
// the form's values, and the skinned panel MiscDlg with the form. The window owns one (made with
// it, its controls at start-up) and reaches it through CDi7Dlg::ServicePanel(); the panel
// reaches the window through its public calls (the right panel, the settings list,
// LayoutPanes, the title).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CDi7Dlg;
class MiscDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxStaticText;

class PlugInPanelUi {
 public:
  explicit PlugInPanelUi(CDi7Dlg& window);
  ~PlugInPanelUi();
  PlugInPanelUi(const PlugInPanelUi&) = delete;
  PlugInPanelUi& operator=(const PlugInPanelUi&) = delete;

  // Makes the panel in the right panel (once; nothing before the right panel is made), installs
  // the services' hooks, and shows it when a plug-in was chosen in an earlier run (start-up).
  void Create();
  // The form (null before Create made it).
  MiscDlg* Form() const { return form_; }
  // The plug-in definitions offered, the choice, the caption ("misc_title") and the menu
  // button ("MiscPrivateMenu") over the panel.
  const std::vector<std::string>& PlugInDefinitions() const { return paths_; }
  wxChoice* PlugInChoice() const { return choice_; }
  wxStaticText* PlugInTitle() const { return title_; }
  wxButton* PlugInMenuButton() const { return menuButton_; }
  // Loads a definition into the panel and makes it the current plug-in.
  void ChoosePlugIn(const std::string& path);
  // The service panel in the right panel's lower part, or the settings list there.
  void Show(bool show);
  bool IsShown() const;
  // The form's values from a file, which then become the plug-in's own; the form into a file.
  bool LoadPlugInValuesFrom(const std::string& path);
  bool SavePlugInValuesTo(const std::string& path);
  // The form's values kept for the next run (shutdown).
  void SavePlugInValues();

 private:
  class Host;
  void Start();
  void ApplyPlugInLoad(const std::string& name, bool hasMenu);
  void OnPlugInValuesButton();

  CDi7Dlg& window_;
  MiscDlg* form_ = nullptr;
  wxPanel* block_ = nullptr;
  wxChoice* choice_ = nullptr;
  wxButton* menuButton_ = nullptr;
  wxButton* valuesButton_ = nullptr;
  wxStaticText* title_ = nullptr;
  wxCheckBox* showBox_ = nullptr;
  bool started_ = false;
  std::vector<std::string> paths_;
  std::unique_ptr<Host> host_;
};
