// The bracket design's dialog: the colour, the marking of unbalanced lines, the bracket kinds
// and the nesting level, new at every opening. OK takes the values and notes whether Ctrl was
// held as it was pressed.
#pragma once

#include <wx/dialog.h>

#include "bibletools/BracketDesign.h"

class ToolHost;
class wxCheckBox;
class wxTextCtrl;

class DesignBracketsDlg : public wxDialog {
 public:
  static constexpr int kColorBox = 1147, kUnbalancedBox = 1148, kRoundBox = 1149, kSquareBox = 1150;
  static constexpr int kNestLevelEdit = 1151, kColorEdit = 1152;

  DesignBracketsDlg(wxWindow* parent, ToolHost& host);

  DesignBracketsOptions options;  // the values taken at OK
  bool ctrlAtOk = false;

 private:
  void OnOK(wxCommandEvent& event);

  ToolHost& m_host;
};
