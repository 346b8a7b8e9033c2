/*
 * Shows operation help in a window that outlives its own closing: the buttons and the close box
 * hide it, and SetHelpText can refill it at any time. The destructor clears the shared pointer.
 */
#include "replacer/actions/ActionsContextHelp.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "replacer/actions/ActionDialogsUi.h"

namespace replacer {

ActionsContextHelp* g_ContextHelp = nullptr;

namespace {

constexpr int kIdHelpText = 1048;

}  // namespace

ActionsContextHelp::ActionsContextHelp(wxWindow* owner) {
  if (!LoadActionDialogLayout(this, owner, "IDD_ACTIONS_CONTEXT_HELP"))
    Create(owner, wxID_ANY, "Context help", wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
  edit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kIdHelpText));
  // OK, Cancel (Escape) and the close box only hide the window.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed has to be obeyed, so here the window really goes.
    if (!event.CanVeto()) {
      Destroy();
      return;
    }
    event.Veto();
    Hide();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
}

ActionsContextHelp::~ActionsContextHelp() {
  // Only the shared instance clears the pointer; destroying another one leaves it valid.
  if (g_ContextHelp == this) g_ContextHelp = nullptr;
}

void ActionsContextHelp::SetHelpText(std::string_view text) {
  text_ = text;
  if (edit_) edit_->ChangeValue(ToWxLines(text_));
}

wxString ActionsContextHelp::ShownText() const { return edit_ ? edit_->GetValue() : wxString(); }

}  // namespace replacer
