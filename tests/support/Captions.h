// The captions a reader sees: every control under a window that is shown on screen and whose
// caption has a Latin letter and no Hebrew one (a resource name such as "Find" or "ClearEdit"
// left showing). Windows of their own (dialogs under the window) are not walked.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace wxtest {

inline bool LatinOnlyCaption(const wxString& text) {
  bool latin = false;
  for (wxUniChar c : text) {
    const wxUint32 u = c.GetValue();
    if (u >= 0x05D0 && u <= 0x05EA) return false;
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) latin = true;
  }
  return latin;
}

// "id 'caption'" of each such control.
inline void CollectLatinOnlyCaptions(wxWindow* window, std::vector<std::string>& out) {
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    const bool captioned = dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                           dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxToggleButton*>(child) ||
                           dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxStaticBox*>(child);
    if (captioned && LatinOnlyCaption(child->GetLabel()))
      out.push_back(std::to_string(child->GetId()) + " '" + child->GetLabel().ToStdString(wxConvUTF8) + "'");
    CollectLatinOnlyCaptions(child, out);
  }
}

inline std::vector<std::string> LatinOnlyCaptions(wxWindow* window) {
  std::vector<std::string> out;
  if (window) CollectLatinOnlyCaptions(window, out);
  return out;
}

}  // namespace wxtest
