// Helpers of the settings panel's display tests: the panel in a test frame with a recording
// main window, keys for a popup menu about to open, an action for a modal dialog about to show,
// and recorded messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstdio>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../support/WxTestSupport.h"
#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "replacer/actions/ActionPanelRules.h"
#include "replacer/actions/ActionSettingDlg.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer::test {

// The main window's two calls, recorded.
class RecordingHost : public ActionPanelHost {
 public:
  bool hasRow = true;
  int changes = 0;
  // The panel's line at each change.
  std::vector<std::string> lines;
  ActionSettingDlg* panel = nullptr;
  bool MainHasCurrentRow() override { return hasRow; }
  void MainActionChanged() override {
    ++changes;
    if (panel) lines.push_back(panel->GetActionLine());
  }
};

// Messages shown while the object lives.
class RecordedMessages {
 public:
  RecordedMessages() {
    saved_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      texts.emplace_back(text);
      if (onMessage) onMessage();
      return static_cast<int>(kIdOk);
    });
  }
  ~RecordedMessages() { SetUserMessageHandler(saved_); }
  std::vector<std::string> texts;
  std::function<void()> onMessage;

 private:
  UserMessageHandler saved_;
};

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Action settings", wxPoint(40, 40), wxSize(400, 560));
    panel_ = new ActionSettingDlg(frame_, &host_);
    host_.panel = panel_;
    frame_->Show();
    frame_->Raise();
    wxTheApp->SetTopWindow(frame_);
    wxtest::Pump(50);
  }
  void TearDown() override {
    frame_->Destroy();
    wxtest::Pump(20);
  }

  template <class T>
  T* Item(int id) const {
    return wxDynamicCast(panel_->FindWindow(id), T);
  }
  wxTextCtrl* Edit(int id) const { return Item<wxTextCtrl>(id); }
  wxString Label(int id) const { return Item<wxStaticText>(id)->GetLabelText(); }
  bool Enabled(int id) const { return panel_->FindWindow(id)->IsEnabled(); }
  // A change as the user makes it: the control's value and its notification.
  void Type(int id, const wxString& text) { Edit(id)->SetValue(text); }
  void Click(int id) {
    wxCheckBox* box = Item<wxCheckBox>(id);
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
  }
  void Choose(int id, int index) {
    wxChoice* choice = Item<wxChoice>(id);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* frame_ = nullptr;
  ActionSettingDlg* panel_ = nullptr;
  RecordingHost host_;
};

// Sends keys to a popup menu about to open, one every 250 ms, then Escape until the menu is
// gone (so that a menu never stays open should the keys go astray).
class MenuKeys {
 public:
  explicit MenuKeys(std::vector<int> keys) : keys_(std::move(keys)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (step_ < keys_.size()) sim_.Char(keys_[step_]);
      else sim_.Char(WXK_ESCAPE);
      ++step_;
    });
    timer_.Start(250);
  }
  // Down n times, then Enter: the n-th entry (separators are skipped).
  static std::vector<int> Entry(int n) {
    std::vector<int> keys(static_cast<std::size_t>(n), WXK_DOWN);
    keys.push_back(WXK_RETURN);
    return keys;
  }
  ~MenuKeys() { timer_.Stop(); }

 private:
  std::vector<int> keys_;
  std::size_t step_ = 0;
  wxTimer timer_;
  wxUIActionSimulator sim_;
};

// Runs action once a shown top-level window of type T is found (polling every 100 ms for at
// most 20 s).
template <class T>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(T*)> action) : action_(std::move(action)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (++ticks_ > 200) timer_.Stop();
      for (wxWindow* w : wxTopLevelWindows) {
        T* found = dynamic_cast<T*>(w);
        if (found && found->IsShown() && !acted_) {
          acted_ = true;
          timer_.Stop();
          action_(found);
          return;
        }
      }
    });
    timer_.Start(100);
  }
  ~WhenShown() { timer_.Stop(); }
  bool acted() const { return acted_; }

 private:
  std::function<void(T*)> action_;
  wxTimer timer_;
  bool acted_ = false;
  int ticks_ = 0;
};

// The screen as it is now.
inline wxImage GrabScreen() {
  std::string file = "/tmp/replacer-panel-grab-" + std::to_string(::getpid()) + ".png";
  wxImage image;
  if (std::system(("import -window root " + file).c_str()) != 0) return image;
  {
    wxLogNull quiet;
    image.LoadFile(file, wxBITMAP_TYPE_PNG);
  }
  std::remove(file.c_str());
  return image;
}

// Takes a screenshot into the file that DI7_SCREENSHOT names, when it is set.
inline void ScreenshotIfAsked(const char* suffix) {
  if (const char* shot = std::getenv("DI7_SCREENSHOT")) {
    std::string cmd = "import -window root " + std::string(shot) + suffix + ".png";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
}

}  // namespace replacer::test
