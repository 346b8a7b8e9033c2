// The HTML improver's window (dialog 251, "Html Improver"): a modeless window of the main
// window, made on first use and then only shown. It holds the settings of the conversion in its
// controls, keeps them in "HtmlImproverConfig.cfg" of the user-data folder, and runs the
// improver (HtmlImprover) from its buttons over "input.txt", "output.txt" and
// "HtmlImproverScript.txt" of the user-data folder; its pages go to the temporary folder and
// are shown in the main window's active pane.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

#include "authoring/HtmlImprover.h"

class ToolHost;
class wxCheckBox;
class wxKeyEvent;
class wxTextCtrl;

// The numbers of the last preview and help pages (0 to 9): the last ten of each kind stay
// valid for the browser's history.
extern int g_ImproverPageCounter;
extern int g_ScriptSyntaxPageCounter;

class HtmlImproverDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 251;
  static constexpr int kLoadId = 1069, kShowInputId = 1626, kOpenInputId = 1624, kShowOutputId = 1627,
                       kOpenOutputId = 1625, kHtmlPasteId = 1845, kStatisticsId = 1629, kShowWithTagsId = 1630,
                       kFinalId = 1000, kScriptId = 1800, kScriptSyntaxId = 1801;
  static constexpr int kAutoShowId = 1628, kEverytimeId = 1631, kShowRangeId = 1632, kFromId = 1633, kUntilId = 1634,
                       kZoomId = 1635, kTooltipId = 1636, kDefaultSizeId = 1637, kCopyColorId = 1638, kBalanceId = 1653,
                       kCopyIdenticalId = 1654, kRejectFontsId = 1655, kRejectedFontsId = 1656, kSogarsId = 1657,
                       kMarkedGroupId = 1802;
  static constexpr int kFreeMarkId = 1640, kFreeBeginId = 1660, kFreeEndId = 1680;

  // What the window asks of the main window.
  struct Services {
    // The path of a file of the user-data folder, made empty when missing (false: refused).
    std::function<bool(std::string& path, const char* name)> userFile;
    // Shows a page in the active pane with its title.
    std::function<void(const std::string& path, const std::string& title)> navigate;
    // The active pane's scroll position, and a deferred scroll once the next page has loaded.
    std::function<int()> scrollPos;
    std::function<void(int)> setScrollPosDeferred;
  };

  HtmlImproverDlg(wxWindow* parent, ToolHost& host, Services services);

  // The link to the main window, set before every showing.
  void SetMainWindow(wxWindow* main) { m_main = main; }
  wxWindow* MainWindow() const { return m_main; }

  // ---- Entry points (forwarding to the improver) ----
  void OnInitDialog();
  bool LoadInput(const std::string& path, bool reload);
  void Improve() { m_core.Improve(); }
  void RunScript(int point) { m_core.RunScript(point); }
  void BuildMarks() { m_core.BuildMarks(); }
  void ClearBoldUnderHeadingMarks() { m_core.ClearBoldUnderHeadingMarks(); }
  bool WriteOutput(const std::string& inputPath, const std::string& outputPath, bool withParagraphNumbers);
  bool WriteStatistics(const std::string& inputPath, const std::string& pagePath);
  void ParseTag(std::string_view tag, ImproverRecord* stack, int& depth) { m_core.ParseTag(tag, stack, depth); }

  void ReadSettings();
  bool SaveSettings();
  // Frees the records and saves the settings (the main window closing).
  void SaveAndRelease();
  void RunAndShow(bool withParagraphNumbers);
  // The controls into the settings, and back.
  void TakeControlValues();
  void PushControlValues();
  void UpdateRangeControls();

  // ---- Buttons ----
  void OnLoad();
  void OnShowInput();
  void OnOpenInput();
  void OnShowOutput();
  void OnOpenOutput();
  void OnHtmlPaste();
  void OnShowStatistics();
  void OnShowWithTags() { RunAndShow(true); }
  void OnFinal() { RunAndShow(false); }
  void OnScript();
  void OnScriptSyntax();
  // Close box and Escape: saved and hidden. Enter: hidden without saving.
  void OnCancel();
  void OnOK();

  HtmlImproverSettings& Settings() { return m_core.settings; }
  HtmlImprover& Core() { return m_core; }
  static std::string SettingsPath();
  // The path of the next preview or help page, and its counter moved on.
  static std::string NextPreviewPage();
  static std::string NextScriptSyntaxPage();
  // Runs before the importer's modal loop (tests drive the importer from here).
  std::function<void(class HtmlPasteImporterDlg&)> beforePasteImporter;

 private:
  std::string UserFile(const char* name);
  // Copies a file over the next preview page and shows it; a page that cannot be written is
  // reported and not shown.
  void ShowFileAsPage(const std::string& file, const std::string& title);
  bool ShowPage(const std::string& page, const std::string& text, const std::string& title);
  void OnCharHook(wxKeyEvent& event);

  ToolHost& m_host;
  Services m_services;
  HtmlImprover m_core;
  wxWindow* m_main = nullptr;
};
