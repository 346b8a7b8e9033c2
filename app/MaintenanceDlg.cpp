/*
 * Shows a column of buttons and turns each click into a process start or the end of the dialog.
 * One handler receives the clicks and sorts them by id, while static helpers build the command
 * lines without needing a dialog. Only running normally and leaving end the modal loop; after the
 * other choices the dialog stays open for another one.
 */
#include "app/MaintenanceDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"

MaintenanceDlg::MaintenanceDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("לומרית - תחזוקה"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  SetLayoutDirection(wxLayout_RightToLeft);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("בחרו כיצד להפעיל את התכנית:")), 0, wxALL, 10);
  struct B {
    int id;
    const char* text;
  };
  for (B b : {B{kIdRunNormal, "הפעלה רגילה"}, B{kIdRunSafe, "הפעלה בטוחה (ללא הגדרות המשתמש)"},
              B{kIdRun, "הפעלה לבדיקת תקלה"}, B{kIdSysInfo, "מידע על המערכת"}, B{kIdCrashLog, "יומן קריסות"},
              B{kIdExit, "יציאה"}}) {
    auto* button = new wxButton(this, b.id, wxString::FromUTF8(b.text), wxDefaultPosition, wxSize(300, -1));
    sizer->Add(button, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
  }
  SetSizerAndFit(sizer);
  // Button events travel up from child to parent, so this one binding on the dialog serves all the
  // buttons made in the loop.
  Bind(wxEVT_BUTTON, &MaintenanceDlg::OnButton, this);
  CentreOnScreen();
}

std::vector<std::string> MaintenanceDlg::CopyArguments(int buttonId, int ownPid) {
  std::string maint = "maint_process=" + std::to_string(ownPid);
  switch (buttonId) {
    case kIdRunNormal: return {};
    case kIdRunSafe: return {"safe", maint};
    case kIdRun: return {maint};
    default: return {};
  }
}

std::vector<std::string> MaintenanceDlg::SysInfoCommand() {
  const char* tool = g_ProgramConfig.GetString("General", "SysInfoTool", "");
  // The setting becomes a single list element, so options written after the program's name are not
  // split off here.
  if (tool && *tool) return {tool};
  // The final "read x" keeps the terminal open until Enter is pressed; without it the window could
  // vanish as soon as the output ends.
  return {"x-terminal-emulator", "-e", "sh", "-c", "uname -a; cat /etc/os-release; free -h; df -h; read x"};
}

std::vector<std::string> MaintenanceDlg::CrashLogCommand() {
  const char* tool = g_ProgramConfig.GetString("General", "CrashLogTool", "");
  if (tool && *tool) return {tool};
  // The crashes the system kept (systemd's core dumps), else the errors of this boot.
  return {"x-terminal-emulator", "-e", "sh", "-c",
          "coredumpctl list --no-pager 2>/dev/null || journalctl -b -p err --no-pager | tail -n 200; read x"};
}

bool MaintenanceDlg::StartCopy(int buttonId) {
  // The program's path comes first and the button's arguments follow. For the safe start from
  // process 4321 the list is the path, "safe", "maint_process=4321".
  std::vector<std::string> args{plat::JoinPath(plat::ExecutableFolder(), plat::CurrentExecutableName())};
  for (std::string& a : CopyArguments(buttonId, plat::CurrentProcessId())) args.push_back(std::move(a));
  return plat::RunProcess(args).state != plat::ProcessState::CouldNotStart;
}

void MaintenanceDlg::OnButton(wxCommandEvent& event) {
  int id = event.GetId();
  // wxWidgets can send wxID_CANCEL when the dialog is closed without a button, so it is treated
  // like the exit button.
  if (id == kIdExit || id == wxID_CANCEL) {
    EndModal(wxID_CANCEL);
    return;
  }
  if (id == kIdRunNormal) {
    // The program goes on into its main window in this process.
    EndModal(kIdRunNormal);
    return;
  }
  if (id == kIdSysInfo) {
    if (plat::RunProcess(SysInfoCommand()).state == plat::ProcessState::CouldNotStart)
      ShowUserMessage(cp1255::W("לא ניתן להפעיל את כלי המידע על המערכת"), FailureTitle());
    return;
  }
  if (id == kIdCrashLog) {
    if (plat::RunProcess(CrashLogCommand()).state == plat::ProcessState::CouldNotStart)
      ShowUserMessage(cp1255::W("לא ניתן להפעיל את כלי יומן הקריסות"), FailureTitle());
    return;
  }
  // Only the safe start and the fault-finding start get this far, the other ids having returned
  // above.
  if (!StartCopy(id)) ShowUserMessage(cp1255::W("לא ניתן להפעיל את התכנית"), FailureTitle());
  // The maintenance process keeps running, so that the copy it started is spared and can be
  // started again.
}
