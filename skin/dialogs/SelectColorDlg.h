// The colour picker: a skinned dialog whose skin shows the colour picture "picture1", the
// gradient strips "grad1" and "grad2" and the sample "ColorExample"; while the left button is
// held over them the colour under the cursor becomes the chosen colour.
#pragma once

#include "skin/XDialog.h"
#include "skin/dialogs/ColorPicker.h"

class SelectColorDlg : public XDialog, public ColorPickerCore {
 public:
  explicit SelectColorDlg(wxWindow* parent);
  ~SelectColorDlg() override;
  // wxID_OK (color holds the choice) or wxID_CANCEL.
  int DoModal();

  void OnOK();
  void OnCancel();
  // The dialog's face as last painted.
  const DibCanvas& LastSurface() const { return surface_; }

 protected:
  void OnCustomDraw(DibCanvas* dc) override;
  void InvalidateObject(XDialogObject* object) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void Finish(int code);
  DibCanvas surface_;
  DibCanvas picture_;
};
