// Replacer's binding of its rich-text control (a multi-line wxTextCtrl with rich styles; on
// GTK the native text view, whose right-to-left text, caret and selection behave as elsewhere
// on the desktop) and the control as a run source for the rich-text model and the RTF writer.
#pragma once

#include <string>
#include <vector>

#include "foundation/text/RichRuns.h"

class wxTextCtrl;
class wxTextAttr;
class wxWindow;

namespace replacer {

class RichRunsDocument;

class RichEditHtml {
 public:
  RichEditHtml() = default;
  // Stores the control and its owner, sets the modified mark and gives the control its default
  // format (Arial, 15 points, not bold) for typing and for the selection. False, doing nothing,
  // without a control.
  bool Attach(wxTextCtrl* control, wxWindow* owner);
  wxTextCtrl* Control() const { return control_; }
  wxWindow* Owner() const { return owner_; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  static RichFormat DefaultFormat();

 private:
  wxWindow* owner_ = nullptr;
  bool modified_ = false;
  wxTextCtrl* control_ = nullptr;
};

// The format of a control's style, and a style for a format.
RichFormat FormatFromAttr(const wxTextAttr& attr);
void FormatToAttr(const RichFormat& format, wxTextAttr& attr);

// The control's text and the format of every character, read once when made.
class RichControlSource : public RichRunSource {
 public:
  explicit RichControlSource(wxTextCtrl* control);
  long Length() override { return static_cast<long>(text_.size()); }
  std::string Text(long pos, long len) override;
  bool IsUniform(long pos, long len) override;
  RichFormat FormatAt(long pos) override;

 private:
  std::string text_;
  std::vector<RichFormat> formats_;
  std::vector<long> runEnd_;  // for each position, the end of its run of one format
};

// Replaces the control's text with a document's runs, or puts them in place of the selection.
void SetControlRuns(wxTextCtrl* control, RichRunsDocument& doc);
void InsertControlRuns(wxTextCtrl* control, RichRunsDocument& doc);

}  // namespace replacer
