/*
 * Builds the side panel's form from a plug-in definition, keeps its values between sessions and
 * runs the service with them. LoadPlugIn saves the old form, creates one grid row per usable input
 * and notes each row's number under "_ListIndex" in g_PlugInConfig; FillParameters later follows
 * those numbers back from inputs to rows. RunService writes the values into a request file, has
 * ExecuteServiceRequest produce the report and shows it through ShowServiceReport. The loaded
 * definition, the values path and the slot arrays are global, so they describe one form at a time.
 * SetupGrid must come before LoadPlugIn, since title rows use the font it creates.
 */
#include "research/ServiceForm.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/CalendarService.h"
#include "calendar/DateInput.h"
#include "calendar/ZmanimAlarms.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "research/GematriaService.h"
#include "research/PlugInFiles.h"
#include "research/ServiceExecutor.h"
#include "research/ServiceHost.h"
#include "search/SearchScope.h"

using cp1255::W;

// Grid cells are bound to the addresses of these elements, so the arrays have a fixed size and
// must not move. Both share one running index: a slot number used for a string is not used for an
// integer.
std::string g_PlugInStringValues[kPlugInSlotCapacity];
std::int32_t g_PlugInIntValues[kPlugInSlotCapacity];

namespace {

constexpr const char* kParameters = "Parameters";
// Not owned; the form clears it in its destructor when it is the registered one.
ServiceForm* g_form = nullptr;

std::string Get(ConfigFile& file, const std::string& section, const char* key) {
  const char* v = file.GetString(section, key, "");
  return v ? v : "";
}

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// The number of input sections to read: InputDlgDataSize, but no further than the last
// "Input_<n>" section the definition holds.
int InputCount(ConfigFile& definition) {
  // The declared size alone could ask for far more sections than exist. With InputDlgDataSize 10
  // and Input_4 as the highest section the count is 5; a negative size gives 0. Gaps in the
  // numbering still count, and their inputs read as empty.
  const int declared = definition.GetInt("General", "InputDlgDataSize", "0");
  int highest = -1;
  for (int i = 0; i < definition.SectionCount(); ++i) {
    const std::string& name = definition.SectionAt(i)->name;
    if (name.size() < 7) continue;
    std::string head = name.substr(0, 6);
    // Section names are compared without regard to case, for ASCII letters only.
    for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (head != "input_") continue;
    const std::string digits = name.substr(6);
    // Nine digits at most keep std::stoi within the range of int, so it cannot throw here.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stoi(digits));
  }
  return std::max(0, std::min(declared, highest + 1));
}

std::string InputSection(int n) { return "Input_" + std::to_string(n); }

void TellFailure(const std::string& text) {
  ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError | kMsgRightToLeft);
}

}  // namespace

const std::string& ServiceTempFileFailureText() {
  static const std::string text = W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n");
  return text;
}

// A watched index of -1 means no slot. The last seen values start at -2 and not 0, so that the
// first poll treats even the 0 read from an absent slot as a change and refreshes the previews.
ServiceForm::ServiceForm(GridModel& grid, ServiceFormView& view) : grid_(grid), view_(view) {
  std::fill(std::begin(watched_), std::end(watched_), -1);
  std::fill(std::begin(lastSeen_), std::end(lastSeen_), -2);
}

// Another form may have been registered in the meantime, and its pointer must survive.
ServiceForm::~ServiceForm() {
  if (g_form == this) g_form = nullptr;
}

// Init runs only on a grid that is not yet set up; the look is applied on each call. The font
// index in a has to exist before the column style that refers to it.
void ServiceForm::SetupGrid() {
  if (!grid_.IsInitialised()) grid_.Init(false, 1, 24, true, 16, -1, RGB(255, 255, 255), RGB(255, 255, 255));
  grid_.SetColumnCount(1);
  grid_.SetColumnWidth(0, 187);
  grid_.SetFontPreviewColumns(2, 3);
  grid_.SetValueLine(2);
  grid_.SetGridStyle(0xEE9F83, 0xBEBEBE, false, false, 17, 4);
  grid_.SetSelectionLook(RGB(255, 255, 255), false, kNoColor, 100);
  const int a = grid_.AddFont("", false, false, false, 14, 0);
  grid_.AddFont("", false, false, false, 16, 0);
  grid_.SetScale(-1.0f);
  grid_.SetColumnStyle(0, 0, 0, -1, 5, false);
  grid_.SetColumnStyle(1, 0, 0, 0, 17, false);
  grid_.SetColumnStyle(2, 0xFF6400, a, -13, 6, true);
  grid_.SetEditorRectPercent(85, 100, 20, 80);
  grid_.SetCellBorderStyle(2);
  titleFont_ = grid_.AddFont("arial", true, false, false, 18, 0);
}

int ServiceForm::AddTitleRow(const std::string& text, const std::string& tooltip) {
  const int row = grid_.AddItem();
  grid_.SetText(0, row, text, 0);
  grid_.SetCellTextColor(0, row, 0xC67B35);
  grid_.SetCellFont(0, row, titleFont_);
  if (!tooltip.empty()) grid_.SetCellTooltip(0, row, tooltip);
  return row;
}

int ServiceForm::AddCheckBoxRow(const std::string& text, const std::string& second, const std::string& tooltip) {
  const int row = grid_.AddItem();
  grid_.SetText(0, row, text, 0);
  grid_.SetText(0, row, second, 1);
  grid_.SetCellTooltip(0, row, tooltip);
  grid_.SetCellCheckBox(0, row, true);
  grid_.SetCellIndent(0, row, 1);
  return row;
}

// The group is limited to 0 to 254, so a definition asking for group 300 shares group 254. Rows of
// this kind hold their state in the grid and take no value slot.
int ServiceForm::AddRadioRow(const std::string& text, const std::string& second, const std::string& tooltip, int group,
                             bool allowUncheck) {
  const int row = grid_.AddItem();
  grid_.SetText(0, row, text, 0);
  grid_.SetText(0, row, second, 1);
  grid_.SetCellTooltip(0, row, tooltip);
  grid_.SetCellRadio(0, row, true, std::clamp(group, 0, 254), allowUncheck);
  grid_.SetCellIndent(0, row, 1);
  return row;
}

int ServiceForm::AddEditRow(const std::string& text, const std::string& second, const std::string& tooltip) {
  const int row = grid_.AddItem();
  grid_.SetText(0, row, text, 0);
  grid_.SetText(0, row, second, 1);
  grid_.SetCellTooltip(0, row, tooltip);
  grid_.SetCellTextEdit(0, row, true);
  grid_.SetCellIndent(0, row, 1);
  return row;
}

// Each option carries the value that GetRowValue later reports for a combo. For the list "10 a,20
// b" the values are 10 and 20 with numbers, and 0 and 1 without.
int ServiceForm::AddOptionRow(const std::string& text, const std::string& tooltip, const std::string& list,
                              bool numbers) {
  const int row = grid_.AddItem();
  grid_.SetText(0, row, text, 0);
  grid_.SetCellTooltip(0, row, tooltip);
  grid_.SetCellOptionList(0, row, true);
  grid_.SetCellIndent(0, row, 1);
  grid_.SetCellOptions(0, row, nullptr, 0);
  for (const GridOption& o : PlugInOptions(list, numbers)) grid_.SetCellOptions(0, row, o.name.c_str(), o.number);
  return row;
}

// Replaces the current form and returns the service's name. An empty definition path simply leaves
// an empty form, without a message. After a failed load g_PlugInConfig is empty, so the same steps
// run through with type 0 and no rows.
std::string ServiceForm::LoadPlugIn(const std::string& definition, bool* hasMenu, const std::string& valuesFile) {
  // 1. The previous form to its own file.
  if (!g_PlugInValuesPath.empty()) SavePlugInValues(g_PlugInValuesPath);
  g_PlugInValuesPath.clear();
  // 2.-4. The definition.
  grid_.DeleteAllItems();
  const bool usable = LoadPlugInDefinition(g_PlugInConfig, definition);
  if (!usable && !definition.empty()) TellFailure(W("לא ניתן להשתמש בקובץ ההגדרות של השירות:\n") + definition);
  const int serviceType = g_PlugInConfig.GetInt("Interface", "ServiceType", "0");
  if (hasMenu) *hasMenu = g_PlugInConfig.GetInt("Menu", "Size", "0") > 0;
  // A definition that could not be used neither restores nor saves values.
  if (usable) g_PlugInValuesPath = PlugInsSetFilePath(definition);
  // 5. The calendar's form.
  CalendarServiceOnLoad(&g_PlugInConfig, serviceType);
  // 6. The saved values.
  ConfigFile values;
  // A given values file is used for restoring only; later saves still go to g_PlugInValuesPath.
  // When nothing can be loaded, values stays empty and the inputs take their defaults.
  const std::string& valuesPath = !valuesFile.empty() ? valuesFile : g_PlugInValuesPath;
  if (!valuesPath.empty()) values.Load(valuesPath);
  // 7. The main box.
  view_.SetMainTitle(Get(g_PlugInConfig, "Input_0", "Text"), Get(g_PlugInConfig, "Input_0", "Tooltip"));
  view_.SetPreviews({}, {});
  view_.ShowMainBox(!Get(g_PlugInConfig, "Input_0", "Type").empty());
  // 8. The rows; the watched slots start on none (reading 0).
  slotCount_ = 0;
  std::fill(std::begin(watched_), std::end(watched_), -1);
  const int count = InputCount(g_PlugInConfig);
  // Input_0 is the main text box and has no row, so the rows begin at 1.
  for (int n = 1; n < count; ++n) {
    const std::string s = InputSection(n);
    const std::string type = Get(g_PlugInConfig, s, "Type");
    const std::string text = Get(g_PlugInConfig, s, "Text");
    const std::string tip = Get(g_PlugInConfig, s, "Tooltip");
    std::string def = Get(g_PlugInConfig, s, "Default");
    const std::string list = JoinedPlugInList(g_PlugInConfig, s);
    const std::string param = Get(g_PlugInConfig, s, "ParamName");
    // A saved value goes before the definition's Default. An empty saved text counts as none, so a
    // field that was saved empty comes back with its Default.
    if (!param.empty()) {
      const std::string saved = Get(values, kParameters, param.c_str());
      if (!saved.empty()) def = saved;
    }
    // Set to -1 first, because inputs of an unknown kind, spacers and titles do not record a row
    // and FillParameters must pass over them.
    g_PlugInConfig.SetInt(s, "_ListIndex", -1);
    const int number = LeadingNumber(def);
    const bool numbers = Contains(type, "combo-numbers");
    int row = -1;
    switch (ClassifyPlugInInput(type)) {
      case PlugInInputKind::kNone: break;
      case PlugInInputKind::kSpacer: grid_.AddItem(); break;
      case PlugInInputKind::kCheckBox:
        row = AddCheckBoxRow(text, {}, tip);
        // When the slots run out the row is still shown, but it is not bound and does not receive
        // its starting value.
        if (slotCount_ < kPlugInSlotCapacity) {
          const int k = slotCount_++;
          g_PlugInIntValues[k] = number;
          if (param == "FirstTranslationDependsMode") watched_[kWatchFirstTranslation] = k;
          grid_.BindCellData(0, row, &g_PlugInIntValues[k]);
        }
        break;
      case PlugInInputKind::kEdit:
        // An edit input with a List offers its options in a drop-down, yet it is bound to a string
        // slot and its value is read back as text, not as an option number.
        row = list.empty() ? AddEditRow(text, {}, tip) : AddOptionRow(text, tip, list, numbers);
        if (slotCount_ < kPlugInSlotCapacity) {
          const int k = slotCount_++;
          g_PlugInStringValues[k] = def;
          grid_.BindCellData(0, row, &g_PlugInStringValues[k]);
        }
        break;
      case PlugInInputKind::kRadio:
        // The first number in the Type is the group, and a letter 'e' anywhere in it allows
        // unchecking: "radio2e" is group 2 and can be cleared, "radio2" cannot.
        row = AddRadioRow(text, {}, tip, NumberAtFirstDigit(type), Contains(type, "e"));
        if (number != 0) grid_.SetCheckedQuietly(0, row, true);
        break;
      case PlugInInputKind::kTitle: AddTitleRow(text, tip); break;
      case PlugInInputKind::kCombo: {
        row = AddOptionRow(text, tip, list, numbers);
        const std::size_t options = PlugInOptions(list, numbers).size();
        // A combo takes one slot per option, all starting with the same number. The slot bound
        // last is also the one being watched: with three options and slotCount_ at 2, slots 2 to 4
        // are taken and slot 4 is watched. A combo without options takes none.
        for (std::size_t o = 0; o < options && slotCount_ < kPlugInSlotCapacity; ++o) {
          const int k = slotCount_++;
          g_PlugInIntValues[k] = number;
          if (param == "mode") watched_[kWatchMode] = k;
          if (param == "mode2") watched_[kWatchMode2] = k;
          if (param == "mode3") watched_[kWatchMode3] = k;
          if (param == "mode4") watched_[kWatchMode4] = k;
          grid_.BindCellData(0, row, &g_PlugInIntValues[k]);
        }
        break;
      }
    }
    if (row >= 0) g_PlugInConfig.SetInt(s, "_ListIndex", row);
  }
  // 9.-10.
  grid_.UpdateBoundData(false, false);
  const std::string name = Get(g_PlugInConfig, "General", "ServiceName");
  // Runs last so that the previews are worked out with the restored modes and not with those of
  // the previous form.
  OnMainTextChanged();
  return name;
}

// The tests go by substring, so "checkbox-book" is read as a check box. "edit" is tested first,
// which gives an edit row with a drop-down its text. A type that matches nothing yields "?".
std::string ServiceForm::GetRowValue(int row, const std::string& type) const {
  if (Contains(type, "edit")) return grid_.GetText(0, row, grid_.Look().valueLine);
  if (Contains(type, "checkbox")) return grid_.IsCheckBoxChecked(0, row) ? "1" : "0";
  if (Contains(type, "radio")) return grid_.IsRadioChecked(0, row) ? "1" : "0";
  if (Contains(type, "combo")) return std::to_string(grid_.GetCellValue(0, row));
  return "?";
}

// Saving the form and writing a request both go through here, so the two files hold the same
// parameters. The callback is called for each input that has a row, including those without a
// ParamName, which are not written to out.
template <class PerInput>
void ServiceForm::FillParameters(ConfigFile& out, PerInput perInput) const {
  const std::string mainParam = Get(g_PlugInConfig, "Input_0", "ParamName");
  if (!mainParam.empty()) out.SetString(kParameters, mainParam, view_.MainText());
  const int count = InputCount(g_PlugInConfig);
  for (int n = 1; n < count; ++n) {
    const std::string s = InputSection(n);
    const int row = g_PlugInConfig.GetInt(s, "_ListIndex", "-1");
    if (row < 0) continue;
    const std::string type = Get(g_PlugInConfig, s, "Type");
    const std::string param = Get(g_PlugInConfig, s, "ParamName");
    const std::string value = GetRowValue(row, type);
    if (!param.empty()) out.SetString(kParameters, param, value);
    perInput(type, value);
  }
}

bool ServiceForm::SavePlugInValues() { return SavePlugInValues(g_PlugInValuesPath); }

// An empty path means that there is nothing to save to and gives false without a message; a failed
// write is reported to the user. Only the parameters are written, not the definition.
bool ServiceForm::SavePlugInValues(const std::string& path) {
  if (path.empty()) return false;
  ConfigFile out;
  FillParameters(out, [](const std::string&, const std::string&) {});
  if (out.Save(path, true, false, false)) return true;
  TellFailure(W("לא ניתן לשמור את ערכי הטופס בקובץ:\n") + path);
  return false;
}

// Writes the keys that ExecuteServiceRequest reads: the service in [General], the form values in
// [Parameters] and the books in [BooksList]. Returns false when the file cannot be saved and
// leaves the message to the caller.
bool ServiceForm::WriteServiceRequest(const std::string& requestPath, const std::string& reportPath) {
  ConfigFile out;
  out.SetString("General", "ServiceName", Get(g_PlugInConfig, "General", "ServiceName"));
  out.SetString("General", "ServiceType", Get(g_PlugInConfig, "Interface", "ServiceType"));
  out.SetString("General", "ExecVerion", Get(g_PlugInConfig, "Interface", "ExecVerion"));
  out.SetString("General", "ConfigFile", g_PlugInConfig.GetPath());
  out.SetString("General", "RequestFile", requestPath);
  out.SetString("General", "OutputFile", reportPath);
  std::vector<BookInfo*> books;
  bool anyRow = false;
  FillParameters(out, [&](const std::string& type, const std::string& value) {
    anyRow = true;
    // Only a checked book box adds books. Its Type can name several ids, as in "checkbox-book
    // 12,15", and ids that are not in the library are passed over.
    if (value != "1" || !Contains(type, "checkbox-book")) return;
    for (int id : PlugInBookIds(type))
      if (BookInfo* book = GlobalFindBookByUniqueId(id)) books.push_back(book);
  });
  // The marked books follow those of the check boxes. Duplicates are not removed, so a book chosen
  // both ways is listed twice.
  if (g_PlugInConfig.GetInt("General", "PassGlobalMarkedBooks", "0") != 0)
    for (BookInfo* book : GlobalGetCheckedBookList())
      if (book) books.push_back(book);
  // Without rows and books the section is left out, which the executor reads as a list of size 0.
  if (anyRow || !books.empty()) {
    out.SetInt("BooksList", "BooksListSize", static_cast<int>(books.size()));
    for (std::size_t c = 0; c < books.size(); ++c) {
      const std::string key = "book_" + std::to_string(c) + "_";
      char id[16];
      // The id is padded to seven digits, the form used in hit links: 42 becomes "0000042". The
      // buffer has room for any int.
      std::snprintf(id, sizeof id, "%07d", books[c]->uniqueId);
      // A book without an owner gets an empty path; the executor skips such a book in the services
      // that work through the list.
      out.SetString("BooksList", key + "file", books[c]->owner ? books[c]->owner->path : std::string());
      out.SetString("BooksList", key + "id", id);
      out.SetString("BooksList", key + "name", books[c]->title);
    }
  }
  return out.Save(requestPath, true, false, false);
}

// True means that the request was written and handled, not that the service found anything or that
// a page could be shown.
bool ServiceForm::RunService(std::time_t now) {
  // 1.-3.
  SavePlugInValues();
  // The counter goes into the file names, so that two runs within the same second do not share
  // files.
  ++panelRuns_;
  // An edit still open in a cell is ended before WriteServiceRequest reads the rows.
  grid_.EndCellEdit(false, true);
  const ServiceRunFiles files = MakeServiceRunFiles(g_TempFolder, now, panelRuns_);
  // 4.
  if (!WriteServiceRequest(files.request, files.report)) {
    TellFailure(ServiceTempFileFailureText());
    return false;
  }
  const bool keepRequest = g_PlugInConfig.GetInt("Debug", "LeaveRequestAfterExec", "0") != 0;
  // 5. The request alone.
  if (g_PlugInConfig.GetInt("Debug", "OnlyShowRequest", "0") != 0) {
    ShowServiceReport(files.request, true, true, false, false);
    if (!keepRequest) plat::RemoveFile(files.request);
    return true;
  }
  // 6. The run; the letter-skip services bring windows of their own, which the wait cursor
  // must not cover.
  const int type = g_PlugInConfig.GetInt("Interface", "ServiceType", "0");
  const bool wait = type != kServiceSkipSearch && type != kServiceSkipResearch;
  if (wait) view_.SetWaitCursor(true);
  // The service runs to its end inside this call, so the request may be deleted right after it,
  // but not before.
  ExecuteServiceRequest(files.request);
  if (!keepRequest) plat::RemoveFile(files.request);
  ShowServiceReport(files.report, false, g_PlugInConfig.GetInt("Html", "ReplaceCrLfToBr", "0") != 0,
                    g_PlugInConfig.GetInt("Html", "ReplaceSqSogarToBold", "0") != 0,
                    g_PlugInConfig.GetInt("Html", "ReplaceDblSqSogarToBig", "0") != 0);
  plat::RemoveFile(files.report);
  if (wait) view_.SetWaitCursor(false);
  return true;
}

bool ServiceForm::PlugInOffersMenu() {
  return g_PlugInConfig.GetInt("Menu", "Size", "0") > 0 && Get(g_PlugInConfig, "General", "ExecFile").empty();
}

// A definition with an ExecFile is refused before anything is written. The request stays on disk
// here, and true says only that the command was handed on.
bool ServiceForm::RunMenuCommand(int code, std::time_t now) {
  if (!Get(g_PlugInConfig, "General", "ExecFile").empty()) return false;
  ++menuRuns_;
  const ServiceRunFiles files = MakeServiceRunFiles(g_TempFolder, now, menuRuns_);
  if (!WriteServiceRequest(files.request, files.report)) {
    TellFailure(ServiceTempFileFailureText());
    return false;
  }
  RunServiceMenuCommand(files.request, code, g_PlugInConfig.GetInt("Interface", "ServiceType", "-1"));
  return true;
}

// An input that the form does not have reads as 0, so callers need no test of their own.
int ServiceForm::WatchedValue(Watched w) const {
  const int k = watched_[w];
  return k >= 0 && k < kPlugInSlotCapacity ? g_PlugInIntValues[k] : 0;
}

// Works out the previews from the main text and the watched slots. It has to run again whenever
// either changes, which PollWatchedSlots takes care of for the slots.
void ServiceForm::OnMainTextChanged() {
  const int type = g_PlugInConfig.GetInt("Interface", "ServiceType", "-1");
  const int m = WatchedValue(kWatchMode), f = WatchedValue(kWatchFirstTranslation);
  std::string text = view_.MainText();
  if (type == kServiceGematria) {
    // Only the first item of a list is previewed: for "abc,def" the sum is that of "abc".
    const std::size_t cut = text.find_first_of(",/;:.");
    if (cut != std::string::npos) text.resize(cut);
    // A method other than 1 counts only while the FirstTranslationDependsMode box is checked: mode
    // 3 gives method 0 without it and 3 with it, while mode 1 stays 1 either way.
    const int method = f != 0 || m == 1 ? m : 0;
    const int v = GematriaByMethod(text, method);
    view_.SetPreviews(v != 0 ? std::to_string(v) : std::string(), {});
  } else if (type == kServiceCalendar) {
    const std::string d =
        DescribeDateInput(text, m, WatchedValue(kWatchMode2), WatchedValue(kWatchMode3), WatchedValue(kWatchMode4));
    // The text before the first line end or '|' goes to the first preview and the rest to the
    // second: "A|B" shows "A" and "B". Without a separator the second preview is empty.
    const std::size_t cut = d.find_first_of("\n|");
    view_.SetPreviews(d.substr(0, cut), cut == std::string::npos ? std::string() : d.substr(cut + 1));
  } else {
    view_.SetPreviews({}, {});
  }
}

// Compares the watched values with those of the last poll. The seen value is stored before the
// refresh, so an unchanged slot does not trigger again; several changes in one poll refresh the
// previews several times.
bool ServiceForm::PollWatchedSlots() {
  bool any = false;
  for (Watched w : {kWatchMode, kWatchFirstTranslation, kWatchMode2, kWatchMode3, kWatchMode4}) {
    const int v = WatchedValue(w);
    if (v == lastSeen_[w]) continue;
    lastSeen_[w] = v;
    OnMainTextChanged();
    any = true;
  }
  return any;
}

// On code 0 the calendar's values are written to their file before the alarms are loaded again.
// The result is false in either case.
bool ServiceForm::OnGridEvent(const MyListCtrlEvent& event) {
  if (event.code == 0 && g_PlugInConfig.GetInt("Interface", "ServiceType", "0") == kServiceCalendar) {
    SavePlugInValues(g_PlugInValuesPath);
    LoadZmanimAlarms(false);
  }
  return false;
}

ServiceForm* GlobalServiceForm() { return g_form; }
void SetGlobalServiceForm(ServiceForm* form) { g_form = form; }

bool GlobalWriteServiceRequest(const std::string& requestPath, const std::string& reportPath) {
  return g_form && g_form->WriteServiceRequest(requestPath, reportPath);
}

// Wraps the file's text in a new temporary page and has the host show it. A file that is missing
// or empty gives false silently, while a page that cannot be written is reported. The title comes
// from the loaded definition, not from the file.
bool ShowServiceReport(const std::string& file, bool ltrDiv, bool crLfToBr, bool sqToBold, bool dblSqToBig) {
  // 1.
  std::string text;
  if (!plat::ReadFile(file, text) || text.empty()) return false;
  // 2.
  ServiceHost* host = GlobalServiceHost();
  const std::string title = Get(g_PlugInConfig, "General", "ServiceName");
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = GlobalMakeTempHtmlPath();
  params.title = title;
  params.linkColor = g_LinkColorText;
  params.activeLinkColor = g_ActiveLinkColorText;
  if (host) params.fontFamily = host->MainFontName();
  if (!report.BeginPage(params)) {
    TellFailure(ServiceTempFileFailureText());
    return false;
  }
  // 3.-4.
  report.SetZoom(g_Zoom);
  report.OpenStyleSpan(14, 0, 0, "", 2);
  if (crLfToBr) ReplaceAll(text, "\n", "\n<BR>");
  // The double brackets must be replaced before the single ones, which would otherwise use them
  // up: "[[x]] [y]" becomes "<big>x</big> <b>y</b>". With sqToBold alone, "[[x]]" turns into two
  // nested bold tags.
  if (dblSqToBig) {
    ReplaceAll(text, "[[", "<big>");
    ReplaceAll(text, "]]", "</big>");
  }
  if (sqToBold) {
    ReplaceAll(text, "[", "<b>");
    ReplaceAll(text, "]", "</b>");
  }
  // 5.
  if (ltrDiv) report.WriteText("<div style='direction:ltr'>", 0);
  report.WriteText(text, 0);
  if (ltrDiv) report.WriteText("</div>", 0);
  if (!report.EndPage(false)) {
    TellFailure(ServiceTempFileFailureText());
    return false;
  }
  // Without a host the page is written but not shown, and the result is still true.
  if (host) host->ShowPage(params.outputPath + "#entry_point", title);
  return true;
}
