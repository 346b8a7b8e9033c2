/*
 * Shows one personal subject at a time and passes the user's actions to the UserContentsOrganizer
 * base, which supplies the entries and the current subject. Handlers change the base first and
 * then bring the controls in line, through FillList for a whole subject or ShowMovedRow for two
 * rows. List row i stands for Entries()[i], and the ticks are kept in the list, so Checks gathers
 * them for a deletion or a move. The list is set up and filled only when the init event arrives.
 */
#include "personal/UserContentsManagerDlg.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "foundation/lists/MyList.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {
constexpr int kWidth = 420;
constexpr int kHeight = 520;
// Menu ids are this base plus the subject's number, so id 20003 stands for subject 3.
constexpr int kFirstMoveMenuId = 20000;

wxString H(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

UserContentsManagerDlg::UserContentsManagerDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  Create(H("ארגון תוכן עניינים אישי"), wxDefaultPosition, wxSize(kWidth, kHeight),
         wxDEFAULT_DIALOG_STYLE | wxFRAME_SHAPED);
  new wxButton(this, kPrevSubjectId, "^", wxPoint(kWidth - 60, 14), wxSize(40, 26));
  new wxButton(this, kNextSubjectId, "v", wxPoint(kWidth - 60, 44), wxSize(40, 26));
  m_nameEdit = new wxTextCtrl(this, kNameId, {}, wxPoint(120, 16), wxSize(kWidth - 190, 26), wxTE_RIGHT);
  m_nameEdit->SetMaxLength(kMaxNameLength);
  m_numberEdit = new wxTextCtrl(this, kNumberId, {}, wxPoint(60, 16), wxSize(54, 26), wxTE_READONLY | wxTE_RIGHT);
  m_list = new MyList(this, kListId, wxPoint(110, 80), wxSize(kWidth - 130, kHeight - 150),
                      wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  const int x = 12, w = 88;
  new wxButton(this, kCheckAllId, H("סמן\nהכל"), wxPoint(x, 80), wxSize(w, 44));
  new wxButton(this, kCheckNoneId, H("בטל\nהכל"), wxPoint(x, 130), wxSize(w, 44));
  new wxButton(this, kEntryUpId, "^", wxPoint(x, 190), wxSize(w, 30));
  new wxButton(this, kEntryDownId, "v", wxPoint(x, 224), wxSize(w, 30));
  new wxButton(this, kDeleteId, H("מחק"), wxPoint(x, 270), wxSize(w, 30));
  new wxButton(this, kMoveId, H("העבר\nתיקיה"), wxPoint(x, 306), wxSize(w, 44));
  new wxButton(this, kShowId, H("הצג"), wxPoint(x, kHeight - 110), wxSize(w, 30));
  new wxButton(this, wxID_CANCEL, H("סיים"), wxPoint(x, kHeight - 74), wxSize(w, 30));

  Bind(wxEVT_INIT_DIALOG, &UserContentsManagerDlg::OnInit, this);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The subject must change before FillList, which shows the name, number and entries of the
        // current one.
        PreviousSubject();
        FillList();
      },
      kPrevSubjectId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        NextSubject();
        FillList();
      },
      kNextSubjectId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->SetCheck(i, true);
      },
      kCheckAllId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->SetCheck(i, false);
      },
      kCheckNoneId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEntryUp(); }, kEntryUpId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEntryDown(); }, kEntryDownId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(); }, kMoveId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (m_refresh) m_refresh();
      },
      kShowId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFinish(); }, wxID_CANCEL);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChanged(); }, kNameId);
  // The event is not skipped, so the default close handling of wxWidgets does not run and OnFinish
  // decides how the dialog goes away.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnFinish(); });
  // The hook runs before the focused control gets the key, so Enter closes the dialog even from
  // the name field or a button. Skip lets the other keys through; without it nothing could be
  // typed in the name field.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) OnEnter();
    else if (event.GetKeyCode() == WXK_ESCAPE) OnFinish();
    else event.Skip();
  });
}

UserContentsManagerDlg::~UserContentsManagerDlg() = default;

void UserContentsManagerDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("UserContentsManagerDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  m_list->Init(true);
  m_list->SetColumnCount(1);
  m_list->SetColumnWidth(0, kColumnWidth);
  m_list->RebuildColumns();
  m_list->SetBackgroundColour(wxColour(238, 245, 255));
  FillList();
}

void UserContentsManagerDlg::FillList() {
  FillEntries();
  // ChangeValue sends no text event; the flag also makes OnNameChanged ignore one that comes
  // meanwhile, so that showing a name does not store it.
  m_filling = true;
  m_nameEdit->ChangeValue(plat::ToWx(NameText()));
  m_numberEdit->ChangeValue(plat::ToWx(NumberText()));
  m_filling = false;
  m_list->DeleteAllItems();
  for (const auto& e : Entries()) m_list->SetText(0, m_list->AddItem(), e.first);
}

std::vector<bool> UserContentsManagerDlg::Checks() const {
  std::vector<bool> checks;
  for (int i = 0; i < m_list->GetItemCount(); ++i) checks.push_back(m_list->GetCheck(i));
  return checks;
}

void UserContentsManagerDlg::OnEntryUp() {
  // GetNextItem gives -1 when no row is selected, and that value goes to MoveUp as it is.
  const int s = static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  ShowMovedRow(s, MoveUp(s));
}

void UserContentsManagerDlg::OnEntryDown() {
  const int s = static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  ShowMovedRow(s, MoveDown(s));
}

// After an entry moved from row s to row to (to < 0: nothing moved), the two rows show their
// new texts and checks and the moved one stays selected.
void UserContentsManagerDlg::ShowMovedRow(int s, int to) {
  if (to >= 0) {
    m_list->SetText(0, s, Entries()[static_cast<std::size_t>(s)].first);
    m_list->SetText(0, to, Entries()[static_cast<std::size_t>(to)].first);
    // The texts come from the base, but the ticks must be swapped by hand: with only row 3 ticked
    // and moved to row 2, row 2 ends up ticked and row 3 not.
    const bool a = m_list->GetCheck(s), b = m_list->GetCheck(to);
    m_list->SetCheck(s, b);
    m_list->SetCheck(to, a);
    m_list->ClearSelection();
    m_list->SelectItem(to);
  }
  // Gives the focus back to the list after the button press, also when nothing moved.
  m_list->SetFocus();
}

void UserContentsManagerDlg::OnDelete() {
  // The ticks are read while rows and entries still match; the rows are then rebuilt, as a
  // deletion shifts the entries after it.
  DeleteChecked(Checks());
  FillList();
}

void UserContentsManagerDlg::OnMove() {
  int target = -1;
  if (m_chooser) {
    target = m_chooser();
  } else {
    wxMenu menu;
    menu.SetLayoutDirection(wxLayout_RightToLeft);
    for (int i = 0; i < SubjectCount(); ++i) {
      std::string number;
      const std::string name = cp1255::W("העבר לתיקיה:   ") + GetSubjectDisplayName(i, number, true);
      wxMenuItem* item = menu.AppendCheckItem(kFirstMoveMenuId + i, plat::ToWx(name));
      if (i == Current()) {
        item->Check(true);
        item->Enable(false);
      }
    }
    wxPoint at = ScreenToClient(wxGetMousePosition());
    at.x -= 360;
    at.y += 16;
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    // Dismissing the menu gives an id outside this range, so target stays -1 and the list keeps
    // its ticks.
    if (chosen >= kFirstMoveMenuId && chosen < kFirstMoveMenuId + SubjectCount()) target = chosen - kFirstMoveMenuId;
  }
  if (target < 0 || target == Current()) return;
  MoveChecked(Checks(), target);
  FillList();
}

void UserContentsManagerDlg::OnNameChanged() {
  if (m_filling) return;
  SetSubjectName(plat::FromWx(m_nameEdit->GetValue()));
}

void UserContentsManagerDlg::Finish(int code) {
  SetReturnCode(code);
  // EndModal is allowed only for a dialog shown modally; a modeless one is hidden instead and
  // stays alive to be shown again.
  if (IsModal()) EndModal(code);
  else Hide();
}

void UserContentsManagerDlg::OnFinish() {
  if (m_refresh) m_refresh();
  Finish(wxID_CANCEL);
}

void UserContentsManagerDlg::OnEnter() { Finish(wxID_OK); }
