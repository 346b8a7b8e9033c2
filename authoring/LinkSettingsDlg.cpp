/*
 * Runs a modeless window that edits one link escape of a book file and writes changes back as they
 * are made. LinkSetting loads a line through m_session into m_fields and shows it. A changed box
 * or text then calls ApplyChanges, which reads the controls back, recomputes both forms and writes
 * the line while g_LinkTarget.loaded is set. A new bookmark can take the same path through
 * TakeBookmarkLink. Control pointers may be null, so they are tested before use.
 */
#include "authoring/LinkSettingsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "authoring/ToolHost.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "render/LinkEscape.h"

extern const char* const kLinkSettingsDlgXrc;

namespace {

bool LoadLinkSettingsResource() { return plat::LoadEmbeddedXrc(kLinkSettingsDlgXrc, "di7-link-settings-dlg.xrc"); }

// The style boxes in the order of their flag bits.
constexpr int kBoxIds[8] = {LinkSettingsDlg::kBoldId,  LinkSettingsDlg::kUnderlineId, LinkSettingsDlg::kItalicId,
                            LinkSettingsDlg::kSmallId, LinkSettingsDlg::kBigId,       LinkSettingsDlg::kRedId,
                            LinkSettingsDlg::kGreenId, LinkSettingsDlg::kBlueId};

// Maps a box index to its flag. The order must match kBoxIds, or a box would set another style:
// index 3 is kSmallId there and s.small here. The index must be 0 to 7.
bool* StyleBit(linkedit::LinkStyle& s, int i) {
  bool* bits[8] = {&s.bold, &s.underline, &s.italic, &s.small, &s.big, &s.red, &s.green, &s.blue};
  return bits[i];
}

// A text of the window, read within its limit.
std::string ReadText(wxTextCtrl* edit) {
  std::string text = edit ? plat::FromWx(edit->GetValue()) : std::string();
  if (text.size() > linkedit::kMaxFieldText) text.resize(linkedit::kMaxFieldText);
  return text;
}

}  // namespace

LinkSettingsDlg::LinkSettingsDlg(wxWindow* parent, ToolHost& host, Services services)
    : m_host(host), m_services(std::move(services)) {
  // Without a usable resource a bare dialog is created, so the object is still a real window; the
  // lookups below then give null for the controls.
  if (!LoadLinkSettingsResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_LINK_SETTINGS"))
    Create(parent, wxID_ANY, "Link - style - settings", wxDefaultPosition, wxSize(640, 330));
  for (int i = 0; i < 8; ++i) m_boxes[i] = dynamic_cast<wxCheckBox*>(FindWindow(kBoxIds[i]));
  m_enable = dynamic_cast<wxToggleButton*>(FindWindow(kEnableBasicTextId));
  m_capture = dynamic_cast<wxToggleButton*>(FindWindow(kCaptureId));
  m_auto = dynamic_cast<wxToggleButton*>(FindWindow(kAutoId));
  m_basic = dynamic_cast<wxTextCtrl*>(FindWindow(kBasicTextId));
  m_link = dynamic_cast<wxTextCtrl*>(FindWindow(kLinkId));
  m_tooltip = dynamic_cast<wxTextCtrl*>(FindWindow(kTooltipId));
  m_plain = dynamic_cast<wxTextCtrl*>(FindWindow(kPlainFormId));
  m_encoded = dynamic_cast<wxTextCtrl*>(FindWindow(kEncodedFormId));
  // The texts hold Hebrew: they run right to left.
  for (wxTextCtrl* t : {m_basic, m_link, m_tooltip})
    if (t) t->SetLayoutDirection(wxLayout_RightToLeft);
  // The state of OnInitDialog: the basic text and the link closed until "En" and a load.
  if (m_basic) m_basic->Enable(m_enable && m_enable->GetValue());
  if (m_link) m_link->Enable(false);

  for (int id : kBoxIds) Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyChanges(); }, id);
  // Only the editor's typing sends these: texts the window sets go through ChangeValue.
  for (int id : {kBasicTextId, kLinkId, kTooltipId}) Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyChanges(); }, id);
  Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { OnEnableBasicText(); }, kEnableBasicTextId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRedraw(); }, kRedrawId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveLink(); }, kRemoveLinkId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddLink(); }, kAddLinkId);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_CHAR_HOOK, &LinkSettingsDlg::OnCharHook, this);
  // The close box hides the window; it lives as long as the main window.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto()) {
      e.Veto();
      Hide();
    } else {
      e.Skip();
    }
  });
}

// The leading :: picks the free function; without it this method would call itself without end.
std::string LinkSettingsDlg::RenderLinkEscape(std::string_view line) { return ::RenderLinkEscape(line); }

bool LinkSettingsDlg::CaptureOn() const { return m_capture && m_capture->GetValue(); }
bool LinkSettingsDlg::AutoOn() const { return m_auto && m_auto->GetValue(); }

void LinkSettingsDlg::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    Hide();
    return;
  }
  event.Skip();
}

void LinkSettingsDlg::ShowFields() {
  // SetValue on a check box sends no event, so filling the boxes does not start ApplyChanges and a
  // write.
  for (int i = 0; i < 8; ++i)
    if (m_boxes[i]) m_boxes[i]->SetValue(*StyleBit(m_fields.style, i));
  if (m_basic) m_basic->ChangeValue(plat::ToWx(m_fields.basicText));
  if (m_link) m_link->ChangeValue(plat::ToWx(m_fields.link));
  if (m_tooltip) m_tooltip->ChangeValue(plat::ToWx(m_fields.tooltip));
}

void LinkSettingsDlg::ReadFields() {
  for (int i = 0; i < 8; ++i) *StyleBit(m_fields.style, i) = m_boxes[i] && m_boxes[i]->GetValue();
  m_fields.basicText = ReadText(m_basic);
  m_fields.tooltip = ReadText(m_tooltip);
  std::string link = ReadText(m_link);
  if (linkedit::LinkTextAllowed(link)) {
    m_fields.link = std::move(link);
  } else {
    // The field's separator cannot be part of the link: the last good link stays.
    m_host.Tell(linkedit::kBarInLink);
    if (m_link) m_link->ChangeValue(plat::ToWx(m_fields.link));
  }
  // The letter is taken anew at each read, so the composed escape follows g_LinkEscapeLetter and
  // not the letter the line was loaded with.
  m_fields.letter = g_LinkEscapeLetter;
}

void LinkSettingsDlg::ShowForms() {
  if (m_plain) m_plain->ChangeValue(plat::ToWx(ComposeLinkEscape(m_fields, false)));
  if (m_encoded) m_encoded->ChangeValue(plat::ToWx(ComposeLinkEscape(m_fields, true)));
}

void LinkSettingsDlg::ResetFields() {
  const char letter = m_fields.letter;
  m_fields = {};
  m_fields.letter = letter;
  ShowFields();
  if (m_plain) m_plain->ChangeValue({});
  if (m_encoded) m_encoded->ChangeValue({});
}

void LinkSettingsDlg::LinkSetting(const std::string& filePath, int line, const std::string& title) {
  Show();
  Raise();
  if (m_link) m_link->Enable(true);
  SetTitle(plat::ToWx("LinkSetting - " + title + " : " + std::to_string(line) + "  -  " + filePath + ","));
  // The fields are cleared before the load, so a line that fails to load leaves empty fields and
  // not the previous link under the new caption.
  ResetFields();
  linkedit::LinkFields loaded;
  if (!m_session.Load(m_host, filePath, line, loaded)) return;
  m_fields = std::move(loaded);
  ShowFields();
  ShowForms();
}

void LinkSettingsDlg::ApplyChanges() {
  ReadFields();
  ShowForms();
  // With no line loaded the two forms still follow the controls, but nothing is written.
  if (!g_LinkTarget.loaded) return;
  m_session.Write(m_host, m_fields, false);
  if (AutoOn() && m_services.refreshPage) m_services.refreshPage();
}

void LinkSettingsDlg::OnRemoveLink() {
  if (!g_LinkTarget.loaded) return;
  ReadFields();
  // The removal is written before Unload, while the session still has its line. The page is
  // refreshed afterwards whatever the state of the auto toggle.
  m_session.Write(m_host, m_fields, true);
  m_session.Unload();
  SetTitle("LinkSetting");
  ShowFields();
  if (m_services.refreshPage) m_services.refreshPage();
}

void LinkSettingsDlg::OnEnableBasicText() {
  if (m_basic) m_basic->Enable(m_enable && m_enable->GetValue());
}

void LinkSettingsDlg::OnRedraw() {
  if (m_services.refreshPage) m_services.refreshPage();
}

void LinkSettingsDlg::OnAddLink() {
  if (m_services.addLink) m_services.addLink();
}

void LinkSettingsDlg::OnPaint() {
  // The paint DC must be made even when nothing is drawn: on Windows it validates the region, and
  // without it paint events would keep coming.
  wxPaintDC dc(this);
  if (!g_LinkTarget.flash) return;
  ++m_flashPaints;
  dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, 1000, 1000);
}

void LinkSettingsDlg::Flash() {
  // Update paints before it returns, so the red fill happens while the flag is set. The second
  // Refresh and Update, 70 milliseconds later, paint the window normally.
  g_LinkTarget.flash = true;
  Refresh();
  Update();
  g_LinkTarget.flash = false;
  wxMilliSleep(70);
  Refresh();
  Update();
}

bool LinkSettingsDlg::TakeBookmarkLink(const std::string& locationKey) {
  if (!IsShown()) return false;
  // A closed link field cannot take a key: the window flashes red, and false lets the bookmark be
  // made.
  if (!m_link || !m_link->IsEnabled()) {
    Flash();
    return false;
  }
  if (!CaptureOn()) return false;
  m_fields.link = "bm:" + locationKey;
  // One capture closes the field, so a further bookmark only flashes the window until LinkSetting
  // opens the field again.
  m_link->Enable(false);
  if (m_link) m_link->ChangeValue(plat::ToWx(m_fields.link));
  // ApplyChanges reads the link back from the control, so the control must hold the new text by
  // now, or the old link would return.
  ApplyChanges();
  return true;
}
