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

// The control's text and the format of every character, kept beside the control: the
// control's styles hold whole points only, so the formats of loaded and pasted text (10.5
// points, say) are kept here exactly, and only typed characters are read from the control.
class RichControlSource : public RichRunSource {
 public:
  explicit RichControlSource(wxTextCtrl* control);
  // Reads the whole text and every character's format from the control.
  void Reread();
  // The control's text changed: the characters that came in are read from it.
  void TextChanged();
  // Replaces the control's text with a document's runs, or puts them in place of the
  // selection.
  void Replace(RichRunsDocument& doc);
  void Insert(RichRunsDocument& doc);

  long Length() override { return static_cast<long>(text_.size()); }
  std::string Text(long pos, long len) override;
  bool IsUniform(long pos, long len) override;
  RichFormat FormatAt(long pos) override;

 private:
  void Patch(long at, RichRunsDocument& doc);
  wxTextCtrl* control_ = nullptr;
  bool writing_ = false;
  std::string text_;
  std::vector<RichFormat> formats_;
  std::vector<long> runEnd_;  // for each position, the end of its run of one format
  bool runsValid_ = false;
};

}  // namespace replacer
