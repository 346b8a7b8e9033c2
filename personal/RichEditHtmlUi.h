// Binds a rich-text control to its owner window and translates between the control's
// formatted text and HTML (the conversions themselves are in personal/RichTextHtml.h).
//
// The control is a multi-line wxTextCtrl with rich styles (on GTK the native text view: right
// to left text, caret movement and selection behave as elsewhere on the desktop). Every
// operation does nothing (false or an empty text) until Attach.
//
//   RichEditHtml html;
//   html.Attach(text, dialog);
//   html.LoadHtml(bookHtml);             // or SetBookText(bookHtml, caretAtEnd)
//   std::string out;
//   html.ToBookHtml(out, false);         // the books editor's dialect
//   html.GetHtml(out, false);            // general HTML with one span per format
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/draw/Color.h"
#include "personal/RichTextHtml.h"

class wxTextCtrl;
class wxWindow;
class wxTextAttr;

class RichEditHtml {
 public:
  RichEditHtml();
  ~RichEditHtml();
  RichEditHtml(const RichEditHtml&) = delete;
  RichEditHtml& operator=(const RichEditHtml&) = delete;

  // Stores the control and its owner and applies the default format (Arial, 15 points, not
  // bold). Typed characters take the format that is in force at the caret.
  void Attach(wxTextCtrl* control, wxWindow* owner);
  wxTextCtrl* Control() const { return control_; }
  wxWindow* Owner() const { return owner_; }

  // The formatting commands (RichEditCommand): query gives the "on" state (and the selection's
  // colour in *outColor), toggle the command's next value, otherwise value is set. Commands 1
  // and 2 (reload, default format) succeed; every call marks the text modified.
  bool ApplyFormat(bool toggle, int command, bool query, int value, bool keepSelection, COLORREF* outColor);
  bool IsFormatOn(int command, int value) { return ApplyFormat(false, command, true, value, false, nullptr); }
  bool ToggleFormat(int command, int value) { return ApplyFormat(true, command, false, value, false, nullptr); }
  bool SetFormat(int command, int value) { return ApplyFormat(false, command, false, value, true, nullptr); }
  COLORREF GetColor();
  bool SetColor(COLORREF color) {
    return ApplyFormat(false, kRichCmdColor, false, static_cast<int>(color), true, nullptr);
  }

  // Loads book HTML; the caret at the end or at the start; the modified mark is cleared.
  void SetBookText(const std::string& html, bool caretAtEnd);
  void LoadHtml(const std::string& html);
  bool ToBookHtml(std::string& out, bool wholePage);
  bool GetHtml(std::string& out, bool wholePage);
  // Repaints the control.
  void Invalidate();

  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // The control as a document of the conversions (null before Attach).
  RichDocument* Document();
  // Text typed at the caret (replacing the selection), in the typing format: what the
  // editor's key handling inserts for a typed character, Enter and a paste.
  void TypeText(const std::string& text);
  void TypeText(const wxString& text);

  // Undo: the control keeps none of its own, so the text and selection before a change are
  // remembered here (a run of typing counts as one change). Undo goes one change back.
  static constexpr std::size_t kUndoSteps = 100;
  void RememberForUndo(bool typing);
  bool Undo();
  bool CanUndo() const { return !undo_.empty(); }

  // The format conversions of this control: heights in twips, colours, the face.
  static RichFormat FromAttr(const wxTextAttr& attr);
  static void ToAttr(const RichFormat& format, unsigned mask, wxTextAttr& attr);

 private:
  class ControlDocument;
  wxWindow* owner_ = nullptr;
  bool modified_ = false;
  wxTextCtrl* control_ = nullptr;
  std::unique_ptr<ControlDocument> doc_;
  struct UndoStep {
    std::string html;
    long from = 0, to = 0;
  };
  std::vector<UndoStep> undo_;
  bool lastWasTyping_ = false;
};
