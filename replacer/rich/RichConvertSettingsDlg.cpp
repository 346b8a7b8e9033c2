/*
 * Edits the conversion rules as rows of a list whose third column, one pixel wide, holds the rule
 * line itself; the two visible columns are descriptions made from it. Selecting a row parses its
 * line into the editors, and an edit writes the whole rule back into the selected row at once. OK
 * alone copies rows and check boxes into settings, so cancelling leaves the record as it was.
 * loading_ marks the times when code fills the editors, and ApplyEditors does nothing then. The
 * first ShowModal reads settings and model, so both must be set before it.
 */
#include "replacer/rich/RichConvertSettingsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "replacer/engine/TextHelpers.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"

namespace replacer {

bool LoadRichTextDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name);

namespace {

using F = ConvertRule::Field;

// The combo box of every attribute field, Old and New.
struct ComboId {
  int field;
  // The window id must match the dialog layout, where the constructor looks the control up.
  int id;
};
constexpr ComboId kCombos[] = {
    {ConvertRule::kOldMode, 1243},      {ConvertRule::kNewMode, 1244},      {ConvertRule::kOldSize, 1219},
    {ConvertRule::kNewSize, 1231},      {ConvertRule::kOldFont, 1220},      {ConvertRule::kNewFont, 1232},
    {ConvertRule::kOldColor, 1221},     {ConvertRule::kNewColor, 1233},     {ConvertRule::kOldBold, 1222},
    {ConvertRule::kNewBold, 1234},      {ConvertRule::kOldItalic, 1223},    {ConvertRule::kNewItalic, 1235},
    {ConvertRule::kOldUnderline, 1224}, {ConvertRule::kNewUnderline, 1236}, {ConvertRule::kOldMark0, 1241},
    {ConvertRule::kNewMark0, 1245},     {ConvertRule::kOldMark1, 1246},     {ConvertRule::kNewMark1, 1247},
    {ConvertRule::kOldMark2, 1248},     {ConvertRule::kNewMark2, 1249},     {ConvertRule::kOldMark3, 1251},
    {ConvertRule::kNewMark3, 1254},     {ConvertRule::kOldMark4, 1255},     {ConvertRule::kNewMark4, 1256},
};
constexpr ComboId kEdits[] = {
    {ConvertRule::kMinBlockWidth, 1252}, {ConvertRule::kMaxBlockWidth, 1253}, {ConvertRule::kScopeBegin, 1046},
    {ConvertRule::kScopeEnd, 1017},      {ConvertRule::kMinNestLevel, 1047},  {ConvertRule::kMaxNestLevel, 1018},
};
enum : int {
  kIdList = 1217,
  kIdNew = 1239,
  kIdDel = 1240,
  kIdUp = 1100,
  kIdDown = 1101,
  kIdHelp = 1009,
  kIdOk = 1,
  kIdSize = 1227,
  kIdFont = 1228,
  kIdColor = 1229,
  kIdBold = 1230,
  kIdItalic = 1237,
  kIdUnderline = 1238,
  // One box stands for all five marks: it is loaded from Mark-0 and stored into all five flags.
  kIdMark = 1250,
  kIdRoundFlag = 1225,
  kIdSquareFlag = 1226,
  kIdRoundSize = 1242,
  kIdSquareSize = 1044,
  kIdMaxRound = 1043,
  kIdMaxSquare = 1045
};

int SelectedRow(const MyList* list) {
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// The text of a mode box: the equal item selected when there is one.
void SetComboText(wxComboBox* box, const std::string& text) {
  const wxString t = plat::ToWx(text);
  const int at = box->FindString(t, true);
  // A read-only box can show nothing but its items, so an unknown text clears the selection; an
  // editable one takes the text as it is. ChangeValue sends no text event.
  if (at != wxNOT_FOUND) box->SetSelection(at);
  else if (box->HasFlag(wxCB_READONLY)) box->SetSelection(wxNOT_FOUND);
  else box->ChangeValue(t);
}

std::string SizeText(int tenths) {
  char buf[32];
  if (tenths % 10) std::snprintf(buf, sizeof buf, "%d.%d", tenths / 10, tenths % 10);
  else std::snprintf(buf, sizeof buf, "%d", tenths / 10);
  return buf;
}

}  // namespace

const char* RichConvertSettingsDlg::HelpText() {
  return "NOTES:\r\n\r\n"
         "VALUES: MinBlockWidth, MaxBlockWidth, ScopeBegin, ScopeEnd, MinNestLevel, MaxNestLevel belongs to OLD "
         "section\r\n\r\n"
         "ScopeBegin' increase a NestCounter, and ScopeEnd decrease it (if the ScopeEnd is not \\n its also can go "
         "under "
         "zero), the data is relevant if this counter is in range MinNestLevel...MaxNestLevel\r\n\r\n"
         "MinNestLevel...MaxNestLevel specifies the relevant NestCounter values range for operation, the default of "
         "MaxNestLevel is UNLIMITED to includes all levels inside the specified level (normal situation)\r\n\r\n"
         "When ScopeBegin defined but ScopeEnd is empty: the NestCounter toggles between 0 and 1 (to process text "
         "inside "
         "quotes or double quotes)\r\n\r\n";
}

RichConvertSettingsDlg::RichConvertSettingsDlg(wxWindow* parent) {
  // The layout comes first: the lookups below find its controls by id.
  LoadRichTextDialogLayout(this, parent, "IDD_RICH_CONVERT_SETTINGS");
  SetId(144);
  list_ = new MyList(this, kIdList, wxPoint(8, 8), wxSize(810, 180),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  list_->Init(false, false);
  // A control that is missing or of another type leaves a null entry, which is why the methods
  // test these pointers before use.
  for (const ComboId& c : kCombos)
    combos_[static_cast<std::size_t>(c.field)] = dynamic_cast<wxComboBox*>(FindWindow(c.id));
  for (const ComboId& e : kEdits)
    edits_[static_cast<std::size_t>(e.field)] = dynamic_cast<wxTextCtrl*>(FindWindow(e.id));
  for (const ComboId& c : kCombos) {
    wxComboBox* box = combos_[static_cast<std::size_t>(c.field)];
    if (!box) continue;
    // Typing sends the text event, picking an item the combo box event; both end in ApplyEditors.
    box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyEditors(); });
    box->Bind(wxEVT_COMBOBOX, [this, box](wxCommandEvent&) { OnComboSelChange(box); });
  }
  for (const ComboId& e : kEdits)
    if (wxTextCtrl* edit = edits_[static_cast<std::size_t>(e.field)])
      edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyEditors(); });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { SelectRule(static_cast<int>(e.GetIndex())); });
  // Button events are command events and travel up to the dialog, so this one handler serves the
  // buttons; Skip passes on those it does not know.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kIdNew: OnNewRule(); break;
      case kIdDel: OnDeleteRule(); break;
      case kIdUp: OnUp(); break;
      case kIdDown: OnDown(); break;
      case kIdHelp: ShowUserMessage(HelpText()); break;
      case kIdOk:
        StoreSettings();
        EndModal(wxID_OK);
        break;
      default: e.Skip(); break;
    }
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) EndModal(wxID_CANCEL);
    else e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    // A wxPaintDC has to be created in a paint handler even if little is drawn, or the window may
    // keep asking to be painted.
    wxPaintDC dc(this);
    PaintColorSwatches(dc);
  });
}

int RichConvertSettingsDlg::ShowModal() {
  InitContents();
  return wxDialog::ShowModal();
}

wxComboBox* RichConvertSettingsDlg::Combo(int field) const {
  return field >= 0 && field < 30 ? combos_[static_cast<std::size_t>(field)] : nullptr;
}
wxTextCtrl* RichConvertSettingsDlg::Edit(int field) const {
  return field >= 0 && field < 30 ? edits_[static_cast<std::size_t>(field)] : nullptr;
}
wxCheckBox* RichConvertSettingsDlg::Check(int id) const { return dynamic_cast<wxCheckBox*>(FindWindow(id)); }

void RichConvertSettingsDlg::InitContents() {
  // Runs once for a dialog object: showing it again keeps the rows and texts it has and does not
  // read settings or model anew.
  if (initialised_) return;
  initialised_ = true;
  list_->SetColumnCount(3);
  list_->SetColumnWidth(0, 320);
  list_->SetColumnWidth(1, 2000);
  list_->SetColumnWidth(2, 1);
  list_->SetText(0, -1, "Old");
  list_->SetText(1, -1, "New");
  LoadSettingsIntoList();
  FillCombos();
  // No row is selected yet, so edits would have nowhere to go; SelectRule enables the editors.
  EnableEditors(false);
}

void RichConvertSettingsDlg::LoadSettingsIntoList() {
  if (!settings) return;
  const auto& ex = settings->exported;
  const std::pair<int, int> checks[] = {{kIdSize, kAttrSize}, {kIdFont, kAttrFont},     {kIdColor, kAttrColor},
                                        {kIdBold, kAttrBold}, {kIdItalic, kAttrItalic}, {kIdUnderline, kAttrUnderline},
                                        {kIdMark, kAttrMark0}};
  for (const auto& [id, attr] : checks)
    if (wxCheckBox* c = Check(id)) c->SetValue(ex[static_cast<std::size_t>(attr)] != 0);
  if (wxCheckBox* c = Check(kIdRoundFlag)) c->SetValue(settings->roundBracketSizeFlag != 0);
  if (wxCheckBox* c = Check(kIdSquareFlag)) c->SetValue(settings->squareBracketSizeFlag != 0);
  auto setEdit = [this](int id, const std::string& text) {
    if (auto* e = dynamic_cast<wxTextCtrl*>(FindWindow(id))) e->ChangeValue(plat::ToWx(text));
  };
  // Zero shows as an empty box, and StoreSettings reads an empty box as 0 again; 105 shows as
  // "10.5".
  auto bracketSize = [](int tenths) -> std::string {
    if (tenths == 0) return {};
    char buf[32];
    if (tenths % 10) std::snprintf(buf, sizeof buf, "%1.1f", tenths / 10.0);
    else std::snprintf(buf, sizeof buf, "%d", tenths / 10);
    return buf;
  };
  // 0 and INT_MAX both show as empty. StoreSettings turns an empty box into INT_MAX, so a 0 in the
  // record becomes INT_MAX after OK.
  auto maxSize = [](int v) -> std::string { return v == 0 || v == INT_MAX ? std::string() : std::to_string(v); };
  setEdit(kIdRoundSize, bracketSize(settings->roundBracketSize));
  setEdit(kIdSquareSize, bracketSize(settings->squareBracketSize));
  setEdit(kIdMaxRound, maxSize(settings->maxRoundBracketSize));
  setEdit(kIdMaxSquare, maxSize(settings->maxSquareBracketSize));
  for (int i = 0; i < settings->RuleCount(); ++i) {
    const std::string line = settings->Rule(i);
    const int row = list_->AddItem();
    ConvertRule rule;
    // A line that does not parse leaves the rule empty, so both descriptions read "<undefined>",
    // while the line itself is still kept in the third column.
    rule.ParseLine(line);
    list_->SetText(0, row, rule.DescribeCondition());
    list_->SetText(1, row, rule.DescribeAction());
    list_->SetText(2, row, line);
  }
}

void RichConvertSettingsDlg::FillCombos() {
  // Keeps text events raised while the boxes are refilled from being taken as edits.
  loading_ = true;
  std::vector<int> sizes;
  std::vector<std::string> fonts;
  std::vector<COLORREF> colors;
  if (model) {
    int count = 0, dominant = 0;
    // The values are copied, so sorting them below leaves the model's own order alone.
    const int* s = model->GetSizes(count, dominant);
    sizes.assign(s, s + count);
    const std::string* f = model->GetFonts(count);
    fonts.assign(f, f + count);
    const COLORREF* c = model->GetColors(count);
    colors.assign(c, c + count);
  }
  std::sort(sizes.begin(), sizes.end(), [](int a, int b) { return CompareInts(a, b) < 0; });
  auto fill = [this](int field, const std::vector<std::string>& items) {
    wxComboBox* box = Combo(field);
    if (!box) return;
    box->Clear();
    for (const std::string& item : items) box->Append(plat::ToWx(item));
  };
  fill(ConvertRule::kOldMode, {kModeWhen, kModeWhenNot});
  fill(ConvertRule::kNewMode, {kModeSet, kModeRemove});
  std::vector<std::string> sizeItems{""};
  for (std::size_t i = 1; i < sizes.size(); ++i) sizeItems.push_back(SizeText(sizes[i]));
  std::vector<std::string> fontItems{""};
  for (std::size_t i = 1; i < fonts.size(); ++i) fontItems.push_back(fonts[i]);
  std::vector<std::string> colorItems{"", "#000000"};
  for (std::size_t i = 1; i < colors.size(); ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02x", GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]));
    colorItems.push_back(buf);
  }
  fill(ConvertRule::kOldSize, sizeItems);
  fill(ConvertRule::kOldFont, fontItems);
  fill(ConvertRule::kOldColor, colorItems);
  // Appended after the Old boxes were filled, so the starred items are offered on the New side
  // alone.
  sizeItems.push_back("<*Size>");
  fontItems.push_back("<*Font>");
  colorItems.push_back("<*Color>");
  fill(ConvertRule::kNewSize, sizeItems);
  fill(ConvertRule::kNewFont, fontItems);
  fill(ConvertRule::kNewColor, colorItems);
  const std::pair<int, const char*> onOff[] = {{ConvertRule::kOldBold, "B"},      {ConvertRule::kOldItalic, "I"},
                                               {ConvertRule::kOldUnderline, "U"}, {ConvertRule::kOldMark0, "M0"},
                                               {ConvertRule::kOldMark1, "M1"},    {ConvertRule::kOldMark2, "M2"},
                                               {ConvertRule::kOldMark3, "M3"},    {ConvertRule::kOldMark4, "M4"}};
  for (const auto& [field, tag] : onOff) {
    const std::string t(tag);
    fill(field, {"", "<" + t + ">", "</" + t + ">"});
    fill(field + 1, {"", "<" + t + ">", "</" + t + ">", "<*" + t + ">"});  // the New field follows its Old one
  }
  loading_ = false;
}

void RichConvertSettingsDlg::EnableEditors(bool enable) {
  for (wxComboBox* box : combos_)
    if (box) box->Enable(enable);
  for (wxTextCtrl* edit : edits_)
    if (edit) edit->Enable(enable);
}

void RichConvertSettingsDlg::SelectRule(int row) {
  EnableEditors(row >= 0);
  LoadRowIntoEditors(row);
}

void RichConvertSettingsDlg::LoadRowIntoEditors(int row) {
  ConvertRule rule;
  // For a row out of range, such as -1, or a line that does not parse, the rule stays empty and
  // the editors are cleared instead of keeping the previous rule's texts.
  if (row >= 0 && row < list_->GetItemCount()) rule.ParseLine(list_->GetText(2, row));
  loading_ = true;
  for (const ComboId& c : kCombos) {
    wxComboBox* box = Combo(c.field);
    if (!box) continue;
    // A mode text has to match an item to be shown in a read-only box, hence the detour through
    // SetComboText.
    if (c.field == ConvertRule::kOldMode || c.field == ConvertRule::kNewMode) SetComboText(box, rule[c.field]);
    else box->ChangeValue(plat::ToWx(rule[c.field]));
  }
  for (const ComboId& e : kEdits)
    if (wxTextCtrl* edit = Edit(e.field)) edit->ChangeValue(plat::ToWx(rule[e.field]));
  loading_ = false;
  // The colour texts may have changed, and the swatches are drawn from them on repaint.
  Refresh();
}

void RichConvertSettingsDlg::ApplyEditors() {
  // Without this test, half-filled editors could be written back over the row being loaded.
  if (loading_) return;
  const int row = SelectedRow(list_);
  if (row < 0) return;
  StoreEditorsIntoRow(row);
}

void RichConvertSettingsDlg::StoreEditorsIntoRow(int row) {
  ConvertRule rule;
  for (const ComboId& c : kCombos)
    if (wxComboBox* box = Combo(c.field)) rule[c.field] = TrimSpaces(plat::FromWx(box->GetValue()));
  for (const ComboId& e : kEdits) {
    wxTextCtrl* edit = Edit(e.field);
    if (!edit) continue;
    const std::string text = plat::FromWx(edit->GetValue());
    // Blanks can be part of a delimiter, so scope texts are stored untrimmed; the number fields
    // are reduced, "12 pt" to "12". The edit box keeps what was typed.
    rule[e.field] =
        (e.field == ConvertRule::kScopeBegin || e.field == ConvertRule::kScopeEnd) ? text : NormalizeNumberField(text);
  }
  const std::string line = rule.FormatLine();
  // A rule line holds at most 255 characters: a longer edit is not taken into the row.
  if (line.size() > static_cast<std::size_t>(ConvertRule::kMaxLineLength)) {
    // The row keeps its last accepted line while the editors show the longer text. The 29 TABs
    // count too, so the thirty fields share 226 characters.
    wxBell();
    return;
  }
  list_->SetText(0, row, rule.DescribeCondition());
  list_->SetText(1, row, rule.DescribeAction());
  list_->SetText(2, row, line);
  Refresh();
}

void RichConvertSettingsDlg::OnComboSelChange(wxComboBox* box) {
  const int at = box->GetSelection();
  // ApplyEditors reads the text of the box, so the chosen item is put there first.
  if (at != wxNOT_FOUND && !box->HasFlag(wxCB_READONLY)) box->ChangeValue(box->GetString(static_cast<unsigned>(at)));
  ApplyEditors();
}

void RichConvertSettingsDlg::OnNewRule() {
  const int row = list_->AddItem();
  if (row < 0) return;
  list_->SetText(0, row, "<undefined>");
  list_->SetText(1, row, "<undefined>");
  list_->ClearSelection();
  list_->SelectItem(row);
  SelectRule(row);  // selection events may come later: the editors follow at once
  list_->SetFocus();
  // Both modes start at their first item, WHEN and SET. The guard holds back events from the two
  // selections, and the one ApplyEditors below writes the complete line into the third column,
  // from which StoreSettings saves the row.
  loading_ = true;
  if (wxComboBox* b = Combo(ConvertRule::kOldMode)) b->SetSelection(0);
  if (wxComboBox* b = Combo(ConvertRule::kNewMode)) b->SetSelection(0);
  loading_ = false;
  ApplyEditors();
}

void RichConvertSettingsDlg::OnDeleteRule() {
  const int r = SelectedRow(list_);
  if (r < 0) return;
  list_->DeleteItem(r);
  const int n = list_->GetItemCount();
  int next = -1;
  // The row that moved up into place r is selected, or the new last row when the last one was
  // deleted. With three rows, deleting row 1 selects row 1, and deleting row 2 selects row 1 as
  // well.
  if (r < n) next = r;
  else if (r > 0) next = r - 1;
  list_->ClearSelection();
  if (next >= 0) list_->SelectItem(next);
  list_->SetFocus();
  // With no row left this passes -1, which empties and disables the editors.
  SelectRule(SelectedRow(list_));
}

void RichConvertSettingsDlg::OnUp() {
  const int r = SelectedRow(list_);
  if (r <= 0) return;
  // The three columns move together; otherwise the descriptions would no longer fit the line in
  // the third. Row order matters, as StoreSettings saves the rules in it.
  for (int c = 0; c < 3; ++c) {
    const std::string a = list_->GetText(c, r), b = list_->GetText(c, r - 1);
    list_->SetText(c, r, b);
    list_->SetText(c, r - 1, a);
  }
  list_->ClearSelection();
  list_->SelectItem(r - 1);
  SelectRule(r - 1);
}

void RichConvertSettingsDlg::OnDown() {
  const int r = SelectedRow(list_);
  if (r < 0 || r >= list_->GetItemCount() - 1) return;
  for (int c = 0; c < 3; ++c) {
    const std::string a = list_->GetText(c, r), b = list_->GetText(c, r + 1);
    list_->SetText(c, r, b);
    list_->SetText(c, r + 1, a);
  }
  list_->ClearSelection();
  list_->SelectItem(r + 1);
  SelectRule(r + 1);
}

long RichConvertSettingsDlg::SwatchColor(bool newBox) const {
  wxComboBox* box = Combo(newBox ? ConvertRule::kNewColor : ConvertRule::kOldColor);
  if (!box) return -1;
  const std::string text = TrimSpaces(plat::FromWx(box->GetValue()));
  // Gives -1 for an empty text, a starred item or other text that is not a colour.
  return ParseRuleColor(text);
}

void RichConvertSettingsDlg::PaintColorSwatches(wxDC& dc) {
  for (bool newBox : {false, true}) {
    wxComboBox* box = Combo(newBox ? ConvertRule::kNewColor : ConvertRule::kOldColor);
    if (!box) continue;
    const wxPoint at = box->GetPosition();
    // A 12 by 12 square whose lower edge lies 3 pixels above the box: -15 + 12.
    const wxRect square(at.x, at.y - 15, 12, 12);
    const long color = SwatchColor(newBox);
    // Black is 0, so the test has to accept 0; -1 draws an empty square with a grey edge.
    if (color >= 0) {
      const auto c = static_cast<COLORREF>(color);
      dc.SetBrush(wxBrush(wxColour(GetRValue(c), GetGValue(c), GetBValue(c))));
      dc.SetPen(*wxBLACK_PEN);
    } else {
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
      dc.SetPen(wxPen(wxColour(150, 150, 150)));
    }
    dc.DrawRectangle(square);
  }
}

// Changes the record in memory; writing it to a file is a separate call of Save.
void RichConvertSettingsDlg::StoreSettings() {
  if (!settings) return;
  auto checked = [this](int id) -> std::uint8_t {
    wxCheckBox* c = Check(id);
    // A missing box counts as unchecked and clears the flag.
    return c && c->GetValue() ? 1 : 0;
  };
  auto& ex = settings->exported;
  ex[kAttrSize] = checked(kIdSize);
  ex[kAttrFont] = checked(kIdFont);
  ex[kAttrColor] = checked(kIdColor);
  ex[kAttrBold] = checked(kIdBold);
  ex[kAttrItalic] = checked(kIdItalic);
  ex[kAttrUnderline] = checked(kIdUnderline);
  for (int m = kAttrMark4; m <= kAttrMark0; ++m) ex[static_cast<std::size_t>(m)] = checked(kIdMark);
  settings->roundBracketSizeFlag = checked(kIdRoundFlag);
  settings->squareBracketSizeFlag = checked(kIdSquareFlag);
  auto editText = [this](int id) -> std::string {
    auto* e = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    return e ? plat::FromWx(e->GetValue()) : std::string();
  };
  // The small allowance keeps a product that falls just under a whole number of tenths from being
  // cut to the one below; an empty box gives 0.
  settings->roundBracketSize =
      static_cast<std::int32_t>(std::strtod(editText(kIdRoundSize).c_str(), nullptr) * 10.0 + 1e-7);
  settings->squareBracketSize =
      static_cast<std::int32_t>(std::strtod(editText(kIdSquareSize).c_str(), nullptr) * 10.0 + 1e-7);
  const int maxRound = std::atoi(editText(kIdMaxRound).c_str());
  const int maxSquare = std::atoi(editText(kIdMaxSquare).c_str());
  // An empty box or 0 is stored as INT_MAX, which LoadSettingsIntoList shows as empty again.
  settings->maxRoundBracketSize = maxRound == 0 ? INT_MAX : maxRound;
  settings->maxSquareBracketSize = maxSquare == 0 ? INT_MAX : maxSquare;
  // The rows in list order; the record has 256 slots, rows beyond them are not stored.
  settings->ClearRules();
  // ClearRules resets the count alone, so slots past the new count may still hold older lines,
  // which RuleCount keeps from being listed. Rows without a line are passed over and use no slot.
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    const std::string line = list_->GetText(2, row);
    if (!line.empty() && !settings->AddRule(line)) break;
  }
}

}  // namespace replacer
