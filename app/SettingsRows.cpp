#include "app/SettingsRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "app/AppSettings.h"
#include "platform/CodePage.h"
#include "render/RenderGlobals.h"
#include "personal/ContentsPage.h"

namespace {

using cp1255::W;

std::int32_t* AsInt(COLORREF* color) {
  // A colour is kept unsigned; the cell reads and writes it as the same 32 bits.
  return reinterpret_cast<std::int32_t*>(color);
}

SettingsRow Check(const char* label, const char* key, bool* value, SettingsRowAction action = SettingsRowAction::kNone) {
  SettingsRow r{W(label), key, SettingsRowKind::kCheck, action, {}};
  r.boolValue = value;
  return r;
}

SettingsRow CheckInt(const char* label, const char* key, std::int32_t* value, SettingsRowAction action) {
  SettingsRow r{W(label), key, SettingsRowKind::kCheck, action, {}};
  r.intValue = value;
  return r;
}

SettingsRow Options(const char* label, const char* key, std::int32_t* value, std::vector<GridOption> options,
                    SettingsRowAction action = SettingsRowAction::kNone) {
  SettingsRow r{W(label), key, SettingsRowKind::kOptions, action, std::move(options)};
  r.intValue = value;
  return r;
}

std::vector<GridOption> Named(std::initializer_list<std::pair<const char*, int>> names) {
  std::vector<GridOption> out;
  for (const auto& [name, number] : names) out.push_back({W(name), number});
  return out;
}

std::vector<GridOption> Numbers(std::initializer_list<int> numbers) {
  std::vector<GridOption> out;
  for (int n : numbers) out.push_back({std::to_string(n), n});
  return out;
}

std::vector<GridOption> HistorySizes() {
  std::vector<GridOption> out = {{W("ללא היסטורית חיפוש"), 0}};
  for (const GridOption& o : Numbers({5, 10, 15, 20, 30, 40, 50, 75, 100, 150, 200})) out.push_back(o);
  return out;
}

std::vector<GridOption> ContentsSizes() {
  std::vector<GridOption> out;
  for (int n = kMinPrivateContentsSize; n <= kMaxPrivateContentsSize; ++n) out.push_back({std::to_string(n), n});
  return out;
}

std::vector<SettingsRow> MakeRows() {
  std::vector<SettingsRow> rows;
  // Search and dictionary.
  rows.push_back(Options("גודל היסטורית חיפוש", "HistorySize", &g_HistorySize, HistorySizes(),
                         SettingsRowAction::kSearchHistorySize));
  {
    SettingsRow r{W("מספר תוצאות מקסימלי"), "MaxResults", SettingsRowKind::kNumber, SettingsRowAction::kNone, {}};
    r.intValue = &g_MaxResults;
    // Not fewer than none; the search's limit is one more than this, and must stay a number.
    r.minValue = 0;
    r.maxValue = std::numeric_limits<std::int32_t>::max() - 1;
    rows.push_back(std::move(r));
  }
  {
    SettingsRow r{W("גודל תוצאה"), "FindResultWidth", SettingsRowKind::kNumber, SettingsRowAction::kNone, {}};
    r.intValue = &g_FindResultWidth;
    rows.push_back(std::move(r));
  }
  {
    SettingsRow r{W("מרחק באותיות"), "CombWidth", SettingsRowKind::kNumber, SettingsRowAction::kNone, {}};
    r.intValue = &g_CombWidth;
    rows.push_back(std::move(r));
  }
  rows.push_back(Check("ממשק חיפוש מובנה", "NewFindInterface2", &g_NewFindInterface));
  rows.push_back(Check("הצגת ניקוד מילים במילון", "DictionaryEnableNikudExample", &g_DictionaryEnableNikudExample));
  // The library contents page.
  rows.push_back(Options("סדר דף התוכן", "ContentsPageOrder", &g_ContentsPageOrder,
                         Named({{"תוכן אישי ותוכן קבוע", 0},
                                {"תוכן קבוע ותוכן אישי", 1},
                                {"תוכן אישי בלבד", 2},
                                {"תוכן קבוע בלבד", 3}})));
  rows.push_back(Check("כפתורים ראשיים בדף התוכן", "PrimaryContents", &g_PrimaryContents));
  rows.push_back(Options("מספר נושאי התוכן האישי", "PrivateContentsSize", &g_PrivateContentsSize, ContentsSizes()));
  rows.push_back(Check("תוכן המאגר בדפים חדשים", "CreateContentsOnNewPages2", &g_CreateContentsOnNewPages));
  // The calendar.
  rows.push_back(Check("הערה לפני השימוש בלוח השנה", "EnableWarningLuachShana", &g_EnableWarningLuachShana));
  rows.push_back(Check("קדם תוכן לימוד יומי באופן אוטומטי", "DailyAdvance", &g_DailyAdvance));
  rows.push_back(Check("תצוגה משולבת ישנה", "UseOldMixedDisplay", &g_UseOldMixedDisplay));
  rows.push_back(Check("מצב נגישות לקוראי מסך", "ExtendedEscapeMode", &g_ExtendedEscapeMode));
  // The media player.
  const SettingsRowAction player = SettingsRowAction::kPlayerSettings;
  rows.push_back(CheckInt("נגן מדיה משולב", "GlobalMediaPlayerEnableButton", &g_MediaPlayerEnabled, player));
  rows.push_back(Options("גובה הנגן", "GlobalMediaPlayerHeightMode", &g_GlobalMediaPlayerHeightMode,
                         Named({{"לפי סוג הקובץ", 0}, {"תמיד שמע", 1}, {"תמיד וידאו", 2}}), player));
  rows.push_back(Options("מדיה מקישורים בנגן", "GlobalMediaPlayerMyBooksAction", &g_GlobalMediaPlayerMyBooksAction,
                         Named({{"לעולם לא", 0}, {"כשהנגן מוצג", 1}, {"תמיד", 2}}), player));
  rows.push_back(CheckInt("עורך המצגת עם הנגן", "MediaPlayerPresentaionEditor", &g_MediaPlayerPresentaionEditor, player));
  rows.push_back(CheckInt("הפעלה ועצירה עם הצגת הנגן", "MediaPlayerAutoStartStop", &g_MediaPlayerAutoStartStop, player));
  rows.push_back(CheckInt("שמירת מקום הנגינה", "MediaPlayerAutoSaveLocation", &g_MediaPlayerAutoSaveLocation, player));
  // The page's look.
  const SettingsRowAction look = SettingsRowAction::kPageLook;
  {
    SettingsRow r{W("גופן ראשי"), "FontName", SettingsRowKind::kFont, look, {}};
    r.textValue = &g_PageFontFamily;
    rows.push_back(std::move(r));
  }
  {
    SettingsRow r{W("גופן טעמים"), "TaamimFontName", SettingsRowKind::kFont, look, {}};
    r.textValue = &g_TaamimFontName;
    rows.push_back(std::move(r));
  }
  {
    SettingsRow r{W("צבע רקע"), "BkColor", SettingsRowKind::kColor, look, {}};
    r.intValue = AsInt(&g_BkColor);
    rows.push_back(std::move(r));
  }
  {
    SettingsRow r{W("צבע טקסט"), "TextColor1", SettingsRowKind::kColor, look, {}};
    r.intValue = AsInt(&g_TextColor1);
    rows.push_back(std::move(r));
  }
  {
    // The pages' zoom, in percent, within the range the settings file is read in.
    SettingsRow r{W("הגדלת הדפים (באחוזים)"), "Zoom", SettingsRowKind::kNumber, look, {}};
    r.intValue = &g_Zoom;
    r.minValue = 10;
    r.maxValue = 1000;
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
    if (def.boolValue)
      grid.BindCellData(c, row, def.boolValue);
    else if (def.intValue)
      grid.BindCellData(c, row, def.intValue);
    else if (def.textValue)
      grid.BindCellData(c, row, def.textValue);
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
