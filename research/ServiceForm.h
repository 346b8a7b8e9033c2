// The form of the loaded service plug-in: the rows its definition asks for in the side panel's
// grid, the value slots the rows are bound to, the saved-values file, the request file of a
// run, the run itself and the report page it shows. The side panel (MiscDlg) shows the form
// in its grid and its main text box; everything here works on the display-free grid model, so
// a test drives it with a plain GridModel and a view of its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "foundation/lists/GridModel.h"

// The value slots of the form's rows: one index over both tables (slot i of one is not used by
// the other). A form that needs more shows its further rows unbound.
constexpr int kPlugInSlotCapacity = 4096;
extern std::string g_PlugInStringValues[kPlugInSlotCapacity];
extern std::int32_t g_PlugInIntValues[kPlugInSlotCapacity];

// The parts of the panel around the grid, as the form needs them.
class ServiceFormView {
 public:
  virtual ~ServiceFormView() = default;
  // The main box's text (Windows-1255).
  virtual std::string MainText() = 0;
  virtual void ShowMainBox(bool show) = 0;
  // The caption over the main box and its tooltip.
  virtual void SetMainTitle(const std::string& text, const std::string& tooltip) = 0;
  // The two preview lines under the main box.
  virtual void SetPreviews(const std::string& first, const std::string& second) = 0;
  virtual void SetWaitCursor(bool /*on*/) {}
};

// The panel's failure message when a temporary file cannot be written (Windows-1255).
const std::string& ServiceTempFileFailureText();

class ServiceForm {
 public:
  // The watched slots, in the order the timer compares them.
  enum Watched { kWatchMode, kWatchFirstTranslation, kWatchMode2, kWatchMode3, kWatchMode4, kWatchedCount };

  ServiceForm(GridModel& grid, ServiceFormView& view);
  ~ServiceForm();

  // The grid's look; the grid's one-time preparation happens the first time.
  void SetupGrid();
  // Saves the previous form, loads the definition into g_PlugInConfig, builds the rows and
  // returns the ServiceName; hasMenu tells whether the plug-in has a menu. valuesFile, when not
  // empty, gives the saved values instead of the plug-in's own file. A definition that cannot
  // be used gives the empty form, and the user is told which file it was.
  std::string LoadPlugIn(const std::string& definition, bool* hasMenu, const std::string& valuesFile = {});
  // Writes the form's values: to g_PlugInValuesPath, or to path. False for an empty path and
  // when the file could not be written (the user is told; the old file stays whole).
  bool SavePlugInValues();
  bool SavePlugInValues(const std::string& path);
  // Writes the request file of a run from the form; false when it could not be written.
  bool WriteServiceRequest(const std::string& requestPath, const std::string& reportPath);
  // A run from the panel at time now: saves the form, writes the request, executes it (or, in
  // the request-only mode, shows it) and shows the report. False only when the request could
  // not be written (the user sees the failure message).
  bool RunService(std::time_t now);
  // A command of the plug-in's menu: writes a request under the menu's own counter and hands
  // it to the menu handler. False when the plug-in has an ExecFile or the request failed.
  bool RunMenuCommand(int code, std::time_t now);
  // Whether the plug-in offers its menu (it has entries and no ExecFile).
  static bool PlugInOffersMenu();

  // The value of a row for its input type.
  std::string GetRowValue(int row, const std::string& type) const;
  // Refreshes the preview lines from the main box and the watched slots.
  void OnMainTextChanged();
  // The 100 ms poll: every watched slot that changed refreshes the previews; true when any did.
  bool PollWatchedSlots();
  // A changed bound value (kind 0): the calendar's form is saved and its alarms rebuilt.
  bool OnGridEvent(const MyListCtrlEvent& event);

  // Row builders (each returns the new row).
  int AddTitleRow(const std::string& text, const std::string& tooltip);
  int AddCheckBoxRow(const std::string& text, const std::string& second, const std::string& tooltip);
  int AddRadioRow(const std::string& text, const std::string& second, const std::string& tooltip, int group,
                  bool allowUncheck);
  int AddEditRow(const std::string& text, const std::string& second, const std::string& tooltip);

  int SlotCount() const { return slotCount_; }
  int WatchedSlot(Watched w) const { return watched_[w]; }
  int PanelRunCount() const { return panelRuns_; }
  int MenuRunCount() const { return menuRuns_; }
  GridModel& Grid() { return grid_; }

 private:
  int AddOptionRow(const std::string& text, const std::string& tooltip, const std::string& list, bool numbers);
  int WatchedValue(Watched w) const;
  // The [Parameters] of the saved values and of the request, in input order; calls perInput
  // for every input that has a row, after its parameter.
  template <class PerInput>
  void FillParameters(class ConfigFile& out, PerInput perInput) const;

  GridModel& grid_;
  ServiceFormView& view_;
  int slotCount_ = 0;
  int titleFont_ = 0;
  int watched_[kWatchedCount];
  int lastSeen_[kWatchedCount];
  int panelRuns_ = 0;
  int menuRuns_ = 0;
};

// The form the main window's panel shows (null before the panel is made), for the letter-skip
// reports that write the current plug-in's request.
ServiceForm* GlobalServiceForm();
void SetGlobalServiceForm(ServiceForm* form);
// WriteServiceRequest of that form; false without one.
bool GlobalWriteServiceRequest(const std::string& requestPath, const std::string& reportPath);

// Shows a report or request file as a page in the active pane: read whole, rewritten by the
// options (in the order line breaks, "[[ ]]" to big, "[ ]" to bold), framed left to right when
// ltrDiv. False when the file is missing or empty, or the page cannot be written (the user then
// sees the failure message).
bool ShowServiceReport(const std::string& file, bool ltrDiv, bool crLfToBr, bool sqToBold, bool dblSqToBig);
