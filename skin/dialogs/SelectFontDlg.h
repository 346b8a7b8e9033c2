// The font picker: the preview list always open, OK and Cancel, and a 30 ms timer that cancels
// it when the left button is pressed outside it (the press that opened it does not count).
#pragma once

#include <functional>

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/FontList.h"

class CFontPreviewList;
class wxTextCtrl;

class SelectFontDlg : public CoreDialog<SelectFontCore> {
 public:
  explicit SelectFontDlg(wxWindow* parent);
  int DoModal();

  CFontPreviewList* Combo() const { return combo_; }
  void OnOK();
  void OnCancel() { Cancel(); }
  // The client rectangle in screen coordinates (right and bottom exclusive).
  XRect ClientOnScreen() const;

  // The left button held now and the cursor on the screen; wx's by default, replaceable.
  std::function<bool()> leftButtonDown;
  std::function<XPoint()> cursorPosition;

 protected:
  void OnDialogTimer(unsigned id) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void ShowSelectedName();
  CFontPreviewList* combo_ = nullptr;
  wxTextCtrl* field_ = nullptr;
  bool pollCursor_ = true;
};
