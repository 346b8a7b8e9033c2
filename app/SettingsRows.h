// The main window's settings list: one row per user setting, its label in the first column and
// its value in the second, each value cell bound to the setting's global so that a change made
// in the list reaches the program at once. After a change the row's own consequence runs (the
// search history is resized, the player settings are applied, the page is drawn again) and the
// user settings are saved. The rows are laid into a GridModel, so the rules run without a
// window; the main window gives the list its MyListCtrl and the hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lists/GridModel.h"

// How a row's value is edited.
enum class SettingsRowKind {
  kCheck,    // a check box
  kOptions,  // a drop-down list of named values
  kNumber,   // a number typed in place
  kColor,    // the colour dialog
  kFont,     // the font picker (the owner edits the cell)
};

// What a change of the row asks of the main window besides saving.
enum class SettingsRowAction {
  kNone,
  kSearchHistorySize,  // the search history keeps the new number of entries
  kPlayerSettings,     // the player settings are applied again
  kPageLook,           // the active page is drawn again in the new look
};

struct SettingsRow {
  std::string label;  // Windows-1255
  const char* key;    // [General] key of UserConfig.txt
  SettingsRowKind kind;
  SettingsRowAction action;
  std::vector<GridOption> options;  // kOptions: names (Windows-1255) and values, in order
  // The bound global: one of these is set.
  std::int32_t* intValue = nullptr;  // kOptions, kNumber, kColor (a COLORREF), kCheck of an int
  bool* boolValue = nullptr;         // kCheck
  std::string* textValue = nullptr;  // kFont
  // kNumber: the values the setting can take; a typed value outside is brought into them.
  std::int32_t minValue = 0;
  std::int32_t maxValue = 0;
};

// Every row of the list, in the order shown.
const std::vector<SettingsRow>& SettingsRows();

// What a change in the list asks of the main window. A missing hook is skipped.
struct SettingsListHooks {
  std::function<void(int capacity)> setSearchHistorySize;
  std::function<void(bool relayout)> applyPlayerSettings;
  std::function<void()> refreshActivePage;
  // Runs the font picker titled with the row's label on the current face; true with the face
  // chosen, false when the user cancelled.
  std::function<bool(const std::string& title, const std::string& current, std::string& chosen)> pickFont;
  std::function<bool()> saveUserConfig;
};

class SettingsList {
 public:
  static constexpr int kLabelColumn = 0;
  static constexpr int kValueColumn = 1;

  explicit SettingsList(SettingsListHooks hooks) : m_hooks(std::move(hooks)) {}
  SettingsList(const SettingsList&) = delete;
  SettingsList& operator=(const SettingsList&) = delete;

  // Fills the grid (two columns, one row per setting, the values bound and shown) and becomes
  // its owner. The grid's look (fonts, widths) is the caller's.
  void Build(GridModel& grid);
  // Brings the list up to date with the globals (after code elsewhere changed a setting).
  void Refresh();

  GridModel* Grid() const { return m_grid; }
  // The row of a [General] key; -1 when the list has none.
  static int RowOfKey(const char* key);

 private:
  static int OnGridEvent(MyListCtrlEvent* event, void* self);
  int HandleEvent(MyListCtrlEvent& event);

  SettingsListHooks m_hooks;
  GridModel* m_grid = nullptr;
};
