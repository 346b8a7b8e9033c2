/*
 * Hosts a ServiceForm inside a skinned child panel and turns window events into calls on it. The
 * constructor builds the widgets and the form, and OnInitDialog then starts the skin, the grid,
 * the current plug-in and the poll timer. From there, typing, Enter, timer ticks and grid events
 * go down to the form, which answers through the ServiceFormView methods that read or set the text
 * box, title, previews and cursor. The menu is built from g_PlugInConfig, the configuration shared
 * with the plug-in loading code.
 */
#include "research/MiscDlg.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "research/PlugInFiles.h"
#include "skin/XDialogCore.h"

bool LoadMiscDlgResources() { return plat::LoadEmbeddedXrc(kMiscDlgXrc, "di7-misc-dlg.xrc"); }

MiscDlg::MiscDlg(wxWindow* parent) : XDialogPanel(kIdd, parent) {
  // Command events of the child widgets stop at this panel and do not travel on to the parent
  // window.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  if (LoadMiscDlgResources()) CreateFromResource("IDD_MISC_DLG");
  // Without a usable resource the panel makes its own window, and the text box and grid below fall
  // back to fixed places, so both pointers are set either way.
  if (!GetHandle()) Create(wxDefaultPosition, wxSize(kClientWidth, kClientHeight), wxTAB_TRAVERSAL | wxBORDER_NONE);
  // The skin draws its right-to-left texts itself; the window is not mirrored. (A direction
  // set before the window is made reaches no widget.)
  SetLayoutDirection(wxLayout_LeftToRight);
  m_mainText = dynamic_cast<wxTextCtrl*>(FindWindow(kMainTextId));
  if (!m_mainText)
    m_mainText = new wxTextCtrl(this, kMainTextId, {}, wxPoint(10, 30), wxSize(196, 26), wxTE_PROCESS_ENTER);
  m_mainText->SetLayoutDirection(wxLayout_RightToLeft);
  // The resource's list is made again as the program's grid, in the same place.
  wxRect gridRect(6, 100, 200, 410);
  // The rectangle is read before Destroy, and the placeholder goes before the grid is made,
  // because both use the id kGridId.
  if (wxWindow* placeholder = FindWindow(kGridId)) {
    gridRect = placeholder->GetRect();
    placeholder->Destroy();
  }
  m_grid = new MyListCtrl(this, kGridId, gridRect.GetPosition(), gridRect.GetSize(),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  m_form = std::make_unique<ServiceForm>(*m_grid, *this);
  m_mainText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_form->OnMainTextChanged(); });
  m_mainText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { RunService(); });
  // Enter anywhere in the panel runs the service.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Returning without Skip consumes the key, so the focused widget does not handle the same
    // Enter as well.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
      RunService();
      return;
    }
    event.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    LayoutItems();
  });
}

// Members are destroyed before the wxWidgets base class deletes the child windows, so the grid
// outlives m_form; its callback is therefore detached here. The global pointer is cleared only
// while it still names this form, which leaves another panel's registration alone.
MiscDlg::~MiscDlg() {
  KillDialogTimer(kPollTimerId);
  if (GlobalServiceForm() == m_form.get()) SetGlobalServiceForm(nullptr);
  if (m_grid) m_grid->SetOwnerCallback(nullptr, nullptr);
}

void MiscDlg::OnInitDialog() {
  // A second call does nothing, so the skin, the plug-in and the timer are set up once per panel.
  if (m_initialised) return;
  m_initialised = true;
  // 1.-2. The skin and the grid.
  InitXDialog("MiscDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  const bool first = !m_grid->IsInitialised();
  m_form->SetupGrid();
  if (first) m_grid->SetOwnerCallback(&MiscDlg::OnGridCallback, this);
  m_grid->RebuildColumns();
  SetGlobalServiceForm(m_form.get());
  // 3.-4. The current plug-in and the poll.
  bool hasMenu = false;
  // The menu answer is not used here; ShowPlugInMenu asks for itself when it is called.
  LoadPlugIn(g_CurrentPlugInPath, &hasMenu);
  SetDialogTimer(kPollTimerId, kPollTimerMs);
  LayoutItems();
}

std::string MiscDlg::LoadPlugIn(const std::string& definition, bool* hasMenu, const std::string& valuesFile) {
  std::string name = m_form->LoadPlugIn(definition, hasMenu, valuesFile);
  m_grid->Invalidate();
  return name;
}

bool MiscDlg::RunService() {
  // A run shows pages and may open windows; a second Enter meanwhile does not start another.
  if (m_running) return false;
  m_running = true;
  const bool ok = m_form->RunService(std::time(nullptr));
  m_running = false;
  return ok;
}

// Separators take no id, so ids follow the position in codes and not n. With Text0 "A" (Code0 5),
// Text1 "-" and Text2 "B" (Code2 9), codes is {5, 9}, B gets id 26001, and choosing it gives index
// 1, which runs command 9.
bool MiscDlg::ShowPlugInMenu() {
  if (!ServiceForm::PlugInOffersMenu()) return false;
  const int size = g_PlugInConfig.GetInt("Menu", "Size", "0");
  wxMenu menu;
  std::vector<int> codes;
  for (int n = 0; n < size; ++n) {
    const char* t = g_PlugInConfig.GetString("Menu", "Text" + std::to_string(n), "");
    const std::string text = t ? t : "";
    const int code = g_PlugInConfig.GetInt("Menu", "Code" + std::to_string(n), "0");
    if (text.empty() || text[0] == ' ' || text[0] == '-') {
      menu.AppendSeparator();
      continue;
    }
    menu.Append(kFirstMenuItemId + static_cast<int>(codes.size()), plat::ToWx(text));
    codes.push_back(code);
  }
  // A menu of separators alone is not shown.
  if (codes.empty()) return false;
  int index = -1;
  if (chooseMenuItem) {
    index = chooseMenuItem(static_cast<int>(codes.size()));
  } else {
    plat::SetMenuRightToLeft(menu);
    const wxPoint mouse = wxGetMousePosition();
    // The menu's right edge 16 pixels left of the mouse, its top 8 pixels below it.
    const wxPoint at = plat::RightToLeftMenuPoint(menu, ScreenToClient(wxPoint(mouse.x - 16, mouse.y + 8)), this);
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    if (chosen != wxID_NONE) index = chosen - kFirstMenuItemId;
  }
  // Covers a dismissed menu, where index is still -1, and an out-of-range answer from
  // chooseMenuItem.
  if (index < 0 || index >= static_cast<int>(codes.size())) return false;
  return m_form->RunMenuCommand(codes[static_cast<std::size_t>(index)], std::time(nullptr));
}

std::string MiscDlg::MainText() { return m_mainText ? plat::FromWx(m_mainText->GetValue()) : std::string(); }

void MiscDlg::ShowMainBox(bool show) {
  if (m_mainText && m_mainText->IsShown() != show) m_mainText->Show(show);
}

void MiscDlg::SetMainTitle(const std::string& text, const std::string& tooltip) {
  m_mainTitle = text;
  SetObjectText("main_text_title", text);
  SetObjectTooltip("main_text_title", tooltip);
  if (m_mainText) m_mainText->SetToolTip(plat::ToWx(tooltip));
}

void MiscDlg::SetPreviews(const std::string& first, const std::string& second) {
  m_preview1 = first;
  m_preview2 = second;
  SetObjectText("misc_extra_text", first, true);
  SetObjectText("misc_extra_text2", second, true);
}

void MiscDlg::SetWaitCursor(bool on) {
  if (on) wxBeginBusyCursor();
  else if (wxIsBusy()) wxEndBusyCursor();
}

void MiscDlg::OnTimer(unsigned id) {
  // Once the program is closing, the first tick stops both timers and returns before the form is
  // touched.
  if (g_AppClosing) {
    KillDialogTimer(XDialogCore::kSkinTimerId);
    KillDialogTimer(kPollTimerId);
    return;
  }
  if (id == kPollTimerId) m_form->PollWatchedSlots();
  XDialogPanel::OnTimer(id);
}

// Stretches the text box and the grid to the client area, with lower limits so that a tiny panel
// never yields a negative size. At 206 x 514 the box is 190 wide, the grid 198 x 426 and its
// column 186.
void MiscDlg::LayoutItems() {
  const wxSize size = GetClientSize();
  if (size.x <= 0 || !m_grid || !m_mainText) return;
  m_mainText->SetSize(8, 24, std::max(40, size.x - 16), 26);
  m_grid->SetSize(4, 86, std::max(40, size.x - 8), std::max(40, size.y - 88));
  m_grid->SetColumnWidth(0, std::max(20, size.x - 20));
  Refresh(false);
}

// A plain function pointer carries no object, so the panel comes back through self, as given to
// SetOwnerCallback.
int MiscDlg::OnGridCallback(MyListCtrlEvent* event, void* self) {
  if (event && self) static_cast<MiscDlg*>(self)->m_form->OnGridEvent(*event);
  return 0;
}
