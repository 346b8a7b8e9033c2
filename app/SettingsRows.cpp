#include "app/SettingsRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "app/AppSettings.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "render/RenderGlobals.h"

namespace {

using cp1255::W;

std::int32_t* AsInt(COLORREF* color) {
  // A colour is kept unsigned; the cell reads and writes it as the same 32 bits.
  return reinterpret_cast<std::int32_t*>(color);
}

// The list's rows from the settings that have one, in their places.
std::vector<SettingsRow> MakeRows() {
  std::vector<const UserSetting*> listed;
  for (const UserSetting& s : UserSettings())
    if (s.listPosition > 0) listed.push_back(&s);
  std::stable_sort(listed.begin(), listed.end(),
                   [](const UserSetting* a, const UserSetting* b) { return a->listPosition < b->listPosition; });
  std::vector<SettingsRow> rows;
  for (const UserSetting* s : listed) {
    SettingsRow r{W(s->listLabel), s->key, SettingsRowKind::kCheck, s->listAction, s->listOptions};
    switch (s->kind) {
      case UserSettingKind::kBool: r.boolValue = s->boolValue; break;
      case UserSettingKind::kFlag: r.intValue = s->intValue; break;
      case UserSettingKind::kInt:
      case UserSettingKind::kNumber:
        r.intValue = s->intValue;
        if (!r.options.empty()) {
          r.kind = SettingsRowKind::kOptions;
          break;
        }
        r.kind = SettingsRowKind::kNumber;
        // A typed number is brought into the row's own range, else into the range the setting
        // is read in, else into the numbers that are not negative.
        if (s->listMin < s->listMax) {
          r.minValue = s->listMin;
          r.maxValue = s->listMax;
        } else if (s->range != UserSettingRange::kAny) {
          r.minValue = s->low;
          r.maxValue = s->high;
        } else {
          r.minValue = 0;
          r.maxValue = std::numeric_limits<std::int32_t>::max();
        }
        break;
      case UserSettingKind::kColor:
        r.kind = SettingsRowKind::kColor;
        r.intValue = AsInt(s->colorValue);
        break;
      case UserSettingKind::kText:
        r.kind = SettingsRowKind::kFont;
        r.textValue = s->textValue;
        break;
      case UserSettingKind::kInFile:
      case UserSettingKind::kStyleColor: continue;  // nothing the list could edit
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

const std::vector<SettingsRow>& SettingsRows() {
  static const std::vector<SettingsRow> rows = MakeRows();
  return rows;
}

int SettingsList::RowOfKey(const char* key) {
  const std::vector<SettingsRow>& rows = SettingsRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (key && std::strcmp(rows[i].key, key) == 0) return static_cast<int>(i);
  return -1;
}

void SettingsList::Build(GridModel& grid) {
  m_grid = &grid;
  grid.SetOwnerCallback(nullptr, nullptr);
  grid.SetColumnCount(2);
  grid.SetValueLine(0);
  grid.SetText(kLabelColumn, -1, W("הגדרה"));
  grid.SetText(kValueColumn, -1, W("ערך"));
  const std::vector<SettingsRow>& rows = SettingsRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SettingsRow& def = rows[i];
    const int row = grid.AddItem(-1);
    grid.SetText(kLabelColumn, row, def.label);
    // A label cut off by a narrow panel is read whole in the tooltip.
    grid.SetCellTooltip(kLabelColumn, row, def.label);
    const int c = kValueColumn;
    switch (def.kind) {
      case SettingsRowKind::kCheck: grid.SetCellCheckBox(c, row, true); break;
      case SettingsRowKind::kOptions:
        grid.SetCellOptionList(c, row, true);
        for (const GridOption& o : def.options) grid.SetCellOptions(c, row, o.name.c_str(), o.number);
        break;
      case SettingsRowKind::kNumber: grid.SetCellTextEdit(c, row, true); break;
      case SettingsRowKind::kColor: grid.SetCellColorPicker(c, row, true); break;
      case SettingsRowKind::kFont: grid.SetCellCallbackEditor(c, row, true); break;
    }
    if (def.boolValue) grid.BindCellData(c, row, def.boolValue);
    else if (def.intValue) grid.BindCellData(c, row, def.intValue);
    else if (def.textValue) grid.BindCellData(c, row, def.textValue);
  }
  // The values into the cells, with no report: nothing changed yet.
  grid.UpdateBoundData(false, false);
  grid.SetOwnerCallback(&SettingsList::OnGridEvent, this);
}

void SettingsList::Refresh() {
  if (m_grid) m_grid->UpdateBoundData(false, false);
}

int SettingsList::OnGridEvent(MyListCtrlEvent* event, void* self) {
  return event && self ? static_cast<SettingsList*>(self)->HandleEvent(*event) : 0;
}

int SettingsList::HandleEvent(MyListCtrlEvent& e) {
  const std::vector<SettingsRow>& rows = SettingsRows();
  if (e.column != kValueColumn || e.row < 0 || e.row >= static_cast<int>(rows.size())) return 0;
  const SettingsRow& def = rows[static_cast<std::size_t>(e.row)];
  if (e.code == 1) {
    // The owner edits the cell: the font picker.
    if (def.kind != SettingsRowKind::kFont || !m_hooks.pickFont) return 0;
    std::string chosen;
    const std::string current = def.textValue ? *def.textValue : std::string();
    if (!m_hooks.pickFont(def.label, current, chosen) || chosen.empty()) return 0;
    e.newText = chosen;
    return 1;
  }
  if (e.code != 0) return 0;
  // The bound global has the new value already. A typed number is brought into its row's
  // range, and the cell shows what was stored rather than what was typed.
  if (def.kind == SettingsRowKind::kNumber && def.intValue) {
    *def.intValue = std::clamp(*def.intValue, def.minValue, def.maxValue);
    if (m_grid) m_grid->ExchangeCellData(kValueColumn, e.row, false, false);
  }
  switch (def.action) {
    case SettingsRowAction::kSearchHistorySize:
      if (m_hooks.setSearchHistorySize) m_hooks.setSearchHistorySize(g_HistorySize);
      break;
    case SettingsRowAction::kPlayerSettings:
      if (m_hooks.applyPlayerSettings) m_hooks.applyPlayerSettings(true);
      break;
    case SettingsRowAction::kPageLook:
      if (m_hooks.refreshActivePage) m_hooks.refreshActivePage();
      break;
    case SettingsRowAction::kNone: break;
  }
  if (m_hooks.saveUserConfig) m_hooks.saveUserConfig();
  return 0;
}
