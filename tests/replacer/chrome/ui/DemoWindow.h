// The demonstration window of the window chrome (a test fixture): a toolbar of bitmap buttons
// with the program's pictures above a docking panel window with nested panels, captions with
// Close and Minimize, a tab strip with arrows, toggle and radio items and hosted text windows.
#pragma once

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "../ChromeTestSupport.h"
#include "replacer/chrome/ChromeDraw.h"
#include "replacer/chrome/EasySplitUi.h"
#include "replacer/chrome/XButtonUi.h"

namespace replacer::test {

class DemoWindow : public wxFrame {
 public:
  // The toolbar pictures, in the order of the main window's buttons.
  static const std::vector<std::string>& Pictures() {
    static const std::vector<std::string> names = {
        "new23",     "recent", "open222",           "save", "new",    "remove2", "single", "go",     "paste",
        "RichPaste", "eye",    "exe_on_files_list", "copy", "delete", "up",      "down",   "options"};
    return names;
  }

  explicit DemoWindow(const std::string& pictureFolder)
      : wxFrame(nullptr, wxID_ANY, "Chrome", wxPoint(20, 20), wxSize(900, 560)) {
    SetPictureFolder(pictureFolder);
    SetBackgroundColour(wxColour(212, 208, 200));
    style.background = {"buttons\\bg1.bmp", "buttons\\bg2.bmp", "buttons\\bg3.bmp"};
    style.topColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
    style.bottomColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
    style.tint[0] = 20;
    style.tintColour[0] = 0xFFFFFF;
    int x = 4;
    for (const std::string& name : Pictures()) {
      auto* b = new XButton(this, 2000 + static_cast<int>(buttons.size()), "", wxPoint(x, 4), wxSize(40, 40));
      b->EnsureInitialised(0);
      b->SetTooltip(name);
      b->LoadBitmaps("buttons\\" + name + ".bmp", &style);
      if (name == "up" || name == "down") b->SetAutoRepeat(100, 500, true);
      buttons.push_back(b);
      x += 44;
    }
    split = new EasySplit();
    split->SetStretch(true, true);
    split->SetMargins(0, 48, 20, 38);
    split->Init(this, nullptr, 0, false, false);
    BuildDemoLayout(*split);
    input = new wxTextCtrl(split, wxID_ANY, "Input text", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    output = new wxTextCtrl(split, wxID_ANY, "Output text", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // The split places its windows at its next redraw: until then the list has the size it is
    // made with, which must leave room for its scroll bars (the default is narrower than that).
    list = new wxListBox(split, wxID_ANY, wxDefaultPosition, wxSize(160, 100));
    list->Append("First action");
    list->Append("Second action");
    split->SetPanelWindow(kDemoInput, input);
    split->SetPanelWindow(kDemoOutput, output);
    split->SetPanelWindow(kDemoTools, list);
  }

  XButtonStyle style;
  std::vector<XButton*> buttons;
  EasySplit* split = nullptr;
  wxTextCtrl* input = nullptr;
  wxTextCtrl* output = nullptr;
  wxListBox* list = nullptr;
};

}  // namespace replacer::test
