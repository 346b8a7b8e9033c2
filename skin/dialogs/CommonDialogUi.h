// The window side shared by the common dialogs: numbered wx timers, the dialogs' XRC layouts,
// the keyboard's Ctrl reader, painting a surface, and the wx dialog that carries a dialog's
// logic class.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "skin/DibCanvas.h"
#include "skin/dialogs/DialogCore.h"

// Loads the common dialogs' layouts into wx's resources (once).
bool LoadCommonDialogResources();
// Makes Ctrl-held-now read the keyboard, unless a reader is already installed.
void InstallKeyboardCtrlReader();
// Windows-1255 text with CR LF (or lone CR) line breaks as a wx string with '\n' breaks.
wxString ToWxLines(std::string_view text);
// The wx return code of a dialog result.
inline int WxResultOf(int result) { return result == kIdOk ? wxID_OK : wxID_CANCEL; }

// Timers by number; each tick calls the handler with its number.
class DialogTimers {
 public:
  explicit DialogTimers(std::function<void(unsigned)> onTick) : onTick_(std::move(onTick)) {}
  ~DialogTimers() { StopAll(); }
  void Start(unsigned id, int periodMs);
  void Stop(unsigned id);
  void StopAll();
  bool IsRunning(unsigned id) const;

 private:
  class Timer : public wxTimer {
   public:
    Timer(DialogTimers* owner, unsigned id) : owner_(owner), id_(id) {}
    void Notify() override { owner_->onTick_(id_); }

   private:
    DialogTimers* owner_;
    unsigned id_;
  };
  std::function<void(unsigned)> onTick_;
  std::map<unsigned, std::unique_ptr<Timer>> timers_;
};

// Paints a window's client area from a surface drawn by draw (one copy to the screen).
void PaintFromCanvas(wxWindow* window, DibCanvas& canvas, const std::function<void(DibCanvas*, const XRect&)>& draw);

// A wx dialog carrying the logic class Core: its timers are wx timers, its end is EndModal.
template <class Core>
class CoreDialog : public wxDialog, public Core {
 public:
  template <class... Args>
  explicit CoreDialog(Args&&... args)
      : Core(std::forward<Args>(args)...), timers_([this](unsigned id) { OnDialogTimer(id); }) {
    InstallKeyboardCtrlReader();
  }
  ~CoreDialog() override { timers_.StopAll(); }

  // A dialog kept by its owner may run again and again.
  int ShowModal() override {
    endedWith_ = 0;
    return wxDialog::ShowModal();
  }
  bool IsDialogTimerRunning(unsigned id) const { return timers_.IsRunning(id); }
  // The result the dialog ended with (kIdOk, kIdCancel; 0 while it has not ended).
  int EndedWith() const { return endedWith_; }

  void EndDialogWith(int result) override {
    if (endedWith_) return;
    endedWith_ = result;
    timers_.StopAll();
    if (IsModal()) {
      EndModal(WxResultOf(result));
    } else {
      SetReturnCode(WxResultOf(result));
      Hide();
    }
  }
  void StartDialogTimer(unsigned id, int periodMs) override { timers_.Start(id, periodMs); }
  void StopDialogTimer(unsigned id) override { timers_.Stop(id); }
  void RepaintNow() override {
    Refresh(true);
    Update();
  }

 protected:
  virtual void OnDialogTimer(unsigned id) = 0;
  // Makes the window from its layout in the common dialogs' resources.
  bool CreateFromLayout(wxWindow* parent, const char* name);
  // Once the dialog is shown again after an end (a modeless window), it may end again.
  void ResetEnd() { endedWith_ = 0; }

 private:
  DialogTimers timers_;
  int endedWith_ = 0;
};

bool LoadDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name);

template <class Core>
bool CoreDialog<Core>::CreateFromLayout(wxWindow* parent, const char* name) {
  return LoadDialogLayout(this, parent, name);
}
