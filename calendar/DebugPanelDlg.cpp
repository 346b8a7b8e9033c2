#include "calendar/DebugPanelDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "calendar/MareTextEditorDlg.h"
#include "calendar/StudyStatistics.h"
#include "platform/WxText.h"
#include "skin/dialogs/DialogCore.h"

DebugPanelDlg* g_StatisticsDebugPanel = nullptr;

DebugPanelDlg::~DebugPanelDlg() {
  if (g_StatisticsDebugPanel == this) g_StatisticsDebugPanel = nullptr;
}

DebugPanelDlg::DebugPanelDlg(wxWindow* parent) {
  m_loaded = LoadCalendarDialogResources() && wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DEBUG_PANEL");
  if (!m_loaded) {
    Create(parent, wxID_ANY, "Debug panel", wxDefaultPosition, wxSize(260, 130));
    new wxButton(this, kPlusId, "+ stat day", wxPoint(10, 10), wxSize(110, 30));
    new wxButton(this, kMinusId, "- stat day", wxPoint(130, 10), wxSize(110, 30));
    new wxTextCtrl(this, kOffsetId, "0", wxPoint(10, 50), wxSize(230, 28));
    new wxButton(this, wxID_OK, "OK", wxPoint(164, 86), wxSize(76, 30));
  }
  m_offset = dynamic_cast<wxTextCtrl*>(FindWindow(wxXmlResource::GetXRCID("1623")));
  if (!m_offset) m_offset = dynamic_cast<wxTextCtrl*>(FindWindow(kOffsetId));
  ctrlHeld = [] { return IsCtrlHeldNow(); };
  auto bindButton = [this](const char* name, int id, bool up) {
    wxWindow* b = FindWindow(wxXmlResource::GetXRCID(name));
    if (!b) b = FindWindow(id);
    if (b) b->Bind(wxEVT_BUTTON, [this, up](wxCommandEvent&) { Step(up); });
  };
  bindButton("1621", kPlusId, true);
  bindButton("1622", kMinusId, false);
  // OK only hides the panel: it is made once and shown again.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto()) {
      e.Veto();
      Hide();
    } else {
      e.Skip();
    }
  });
  DoDataExchange(false);
}

void DebugPanelDlg::DoDataExchange(bool save) {
  if (!m_offset) return;
  if (save) m_offsetText = plat::FromWx(m_offset->GetValue());
  else m_offset->ChangeValue(plat::ToWx(m_offsetText));
}

void DebugPanelDlg::Step(bool up) {
  DoDataExchange(true);
  m_offsetText = StepDebugDayOffset(m_offsetText, up, ctrlHeld && ctrlHeld());
  DoDataExchange(false);
}
