#include "personal/RichEditHtmlUi.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/TextTags.h"
#include "platform/WxText.h"
#include "skin/WxSkinServices.h"

namespace {

// The default format: no limit, Arial (or the desktop's substitute), 15 points, not bold.
RichFormat DefaultFormat() { return RichFormat{}; }

void Merge(RichFormat& to, unsigned mask, const RichFormat& f) {
  if (mask & kRichBold) to.bold = f.bold;
  if (mask & kRichItalic) to.italic = f.italic;
  if (mask & kRichUnderline) to.underline = f.underline;
  if (mask & kRichHeight) to.height = f.height;
  if (mask & kRichColor) to.color = f.color;
  if (mask & kRichFace) to.face = f.face;
}

}  // namespace

RichFormat RichEditHtml::FromAttr(const wxTextAttr& attr) {
  RichFormat f;
  f.bold = attr.HasFontWeight() && attr.GetFontWeight() >= wxFONTWEIGHT_BOLD;
  f.italic = attr.HasFontItalic() && attr.GetFontStyle() == wxFONTSTYLE_ITALIC;
  f.underline = attr.HasFontUnderlined() && attr.GetFontUnderlined();
  f.strike = attr.HasFontStrikethrough() && attr.GetFontStrikethrough();
  if (attr.HasFontPointSize()) f.height = static_cast<int>(std::lround(attr.GetFontSize() * 20.0));
  f.color = attr.HasTextColour() && attr.GetTextColour().IsOk() ? FromWxColour(attr.GetTextColour()) : 0;
  if (attr.HasFontFaceName()) f.face = plat::FromWx(attr.GetFontFaceName());
  return f;
}

void RichEditHtml::ToAttr(const RichFormat& f, unsigned mask, wxTextAttr& attr) {
  if (mask & kRichBold) attr.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  if (mask & kRichItalic) attr.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  if (mask & kRichUnderline) attr.SetFontUnderlined(f.underline);
  if (mask & kRichHeight) attr.SetFontPointSize(std::max(1, (f.height + 10) / 20));
  if (mask & kRichColor) attr.SetTextColour(ToWxColour(f.color));
  if ((mask & kRichFace) && !f.face.empty()) attr.SetFontFaceName(plat::ToWx(f.face));
}

// The control as a document: its text and the format of each character are read once after
// each change and kept, so that the run probes of the conversions cost no query each.
class RichEditHtml::ControlDocument : public RichDocument {
 public:
  explicit ControlDocument(wxTextCtrl* control) : control_(control) { buffer_ = plat::TextBufferOf(control); }

  void Invalidate() {
    textValid_ = false;
    formatsValid_ = false;
    uniform_ = false;
  }

  long Length() override {
    EnsureText();
    return static_cast<long>(text_.size());
  }
  std::string Text(long pos, long len) override {
    EnsureText();
    if (pos < 0 || pos >= static_cast<long>(text_.size())) return {};
    return text_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
  }
  bool IsUniform(long pos, long len) override {
    EnsureFormats();
    const long end = std::min<long>(pos + len, static_cast<long>(formats_.size()));
    for (long p = pos + 1; p < end; ++p)
      if (!formats_[static_cast<std::size_t>(p)].SameRun(formats_[static_cast<std::size_t>(pos)])) return false;
    return true;
  }
  RichFormat FormatAt(long pos) override {
    EnsureFormats();
    if (pos < 0 || pos >= static_cast<long>(formats_.size())) return typing_;
    return formats_[static_cast<std::size_t>(pos)];
  }
  void SetFormat(long pos, long len, unsigned mask, const RichFormat& format) override {
    EnsureFormats();
    const long end = std::min<long>(pos + len, static_cast<long>(formats_.size()));
    if (batch_) {
      for (long i = std::max(0L, pos); i < end; ++i) Merge(formats_[static_cast<std::size_t>(i)], mask, format);
      return;
    }
    uniform_ = false;
    // Each run of one format gets its whole format, the masked attributes changed: the
    // control then never mixes the new attributes with its default ones.
    long p = pos;
    while (p < end) {
      long q = p + 1;
      while (q < end && formats_[static_cast<std::size_t>(q)].SameRun(formats_[static_cast<std::size_t>(p)])) ++q;
      RichFormat f = formats_[static_cast<std::size_t>(p)];
      Merge(f, mask, format);
      wxTextAttr attr;
      ToAttr(f, kRichAll, attr);
      control_->SetStyle(p, q, attr);
      for (long i = p; i < q; ++i) formats_[static_cast<std::size_t>(i)] = f;
      p = q;
    }
  }
  void SetText(const std::string& text) override {
    control_->ChangeValue(plat::ToWx(text));
    wxTextAttr attr;
    ToAttr(DefaultFormat(), kRichAll, attr);
    control_->SetDefaultStyle(attr);
    control_->SetStyle(0, control_->GetLastPosition(), attr);
    // Every character has the default format now: known without asking the control.
    Invalidate();
    EnsureText();
    formats_.assign(text_.size(), DefaultFormat());
    formatsValid_ = true;
    uniform_ = true;
    typing_ = DefaultFormat();
    typingPos_ = -1;
  }
  void BeginBatch() override {
    EnsureFormats();
    batch_ = true;
  }
  // The gathered formats go to the control one run at a time, from the last run to the first.
  // Setting a run's style first takes the old attributes off the run, looking for the changes
  // of format from its start on; from the end backwards the run after it has its own format
  // already, so the look ends at the run's end, where from the start forwards it would go on
  // through all the default text after the run, to the end of the text, for every run. On a
  // text just set, whose characters all have the default format, the control styles only the
  // first run of each format and the rest get their tags straight in the toolkit's buffer.
  void EndBatch() override {
    batch_ = false;
    const bool uniform = std::exchange(uniform_, false);
    control_->Freeze();
    if (void* now = plat::TextBufferOf(control_)) buffer_ = now;
    if (uniform && buffer_ && StyleUniformText()) {
      control_->Thaw();
      return;
    }
    for (long q = static_cast<long>(formats_.size()); q > 0;) {
      const RichFormat& f = formats_[static_cast<std::size_t>(q - 1)];
      long p = q - 1;
      while (p > 0 && formats_[static_cast<std::size_t>(p - 1)].SameRun(f)) --p;
      if (!f.SameRun(DefaultFormat())) {
        wxTextAttr attr;
        ToAttr(f, kRichAll, attr);
        control_->SetStyle(p, q, attr);
      }
      q = p;
    }
    control_->Thaw();
  }
  // The control's text changed: the kept text and formats follow. Only the characters that
  // came in are read from the control (the ones typed through Type are known already).
  void TextChanged() {
    uniform_ = false;
    if (!textValid_ || !formatsValid_) {
      Invalidate();
      return;
    }
    std::string now = plat::FromWx(control_->GetValue());
    std::size_t prefix = 0;
    const std::size_t oldSize = text_.size(), newSize = now.size();
    while (prefix < oldSize && prefix < newSize && text_[prefix] == now[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldSize - prefix && suffix < newSize - prefix &&
           text_[oldSize - 1 - suffix] == now[newSize - 1 - suffix])
      ++suffix;
    const std::size_t removed = oldSize - prefix - suffix, added = newSize - prefix - suffix;
    formats_.erase(formats_.begin() + static_cast<long>(prefix),
                   formats_.begin() + static_cast<long>(prefix + removed));
    std::vector<RichFormat> in(added);
    for (std::size_t i = 0; i < added; ++i) {
      if (pendingValid_ && prefix + i >= static_cast<std::size_t>(pendingAt_) &&
          prefix + i < static_cast<std::size_t>(pendingAt_ + pendingLen_)) {
        in[i] = pending_;
        continue;
      }
      wxTextAttr attr;
      in[i] = control_->GetStyle(static_cast<long>(prefix + i), attr) ? FromAttr(attr) : DefaultFormat();
    }
    formats_.insert(formats_.begin() + static_cast<long>(prefix), in.begin(), in.end());
    text_ = std::move(now);
  }

  void GetSelection(long& from, long& to) override { control_->GetSelection(&from, &to); }
  void SetSelection(long from, long to) override { control_->SetSelection(from, to); }
  RichFormat TypingFormat() override {
    const long caret = control_->GetInsertionPoint();
    if (caret != typingPos_) {
      // Typing continues the format of the character before the caret.
      typing_ = caret > 0 ? FormatAt(caret - 1) : (Length() > 0 ? FormatAt(0) : DefaultFormat());
      typingPos_ = caret;
    }
    return typing_;
  }
  void SetTypingFormat(unsigned mask, const RichFormat& format) override {
    RichFormat f = TypingFormat();
    Merge(f, mask, format);
    typing_ = f;
    typingPos_ = control_->GetInsertionPoint();
  }
  // Inserts text at the caret (replacing the selection) in the typing format.
  void Type(const wxString& text) {
    uniform_ = false;
    RichFormat f = TypingFormat();
    long from = 0, to = 0;
    control_->GetSelection(&from, &to);
    if (from != to) {
      control_->Remove(from, to);
      control_->SetInsertionPoint(from);
    }
    wxTextAttr attr;
    ToAttr(f, kRichAll, attr);
    control_->SetDefaultStyle(attr);
    const long at = control_->GetInsertionPoint();
    // The characters written here have the typing format: the change handler need not ask.
    pending_ = f;
    pendingAt_ = at;
    pendingLen_ = static_cast<long>(text.length());
    pendingValid_ = true;
    control_->WriteText(text);
    const long end = control_->GetInsertionPoint();
    control_->SetStyle(at, end, attr);
    pendingValid_ = false;
    // A character typed over the same character shows as no change of the text.
    if (formatsValid_ && end <= static_cast<long>(formats_.size()))
      for (long i = at; i < end; ++i) formats_[static_cast<std::size_t>(i)] = f;
    typing_ = f;
    typingPos_ = end;
  }

 private:
  // EndBatch on a text whose characters all carry the default format's tags; false, with
  // nothing changed, where the buffer does not hold the text.
  bool StyleUniformText() {
    plat::UniformTextStyler styler(buffer_, static_cast<long>(formats_.size()));
    if (!styler.Ok()) return false;
    std::vector<plat::UniformTextStyler::Run> runs;
    std::vector<RichFormat> learned;  // the formats in the order the styler numbered them
    const RichFormat plain = DefaultFormat();
    for (long p = 0, size = static_cast<long>(formats_.size()); p < size;) {
      const RichFormat& f = formats_[static_cast<std::size_t>(p)];
      long q = p + 1;
      while (q < size && formats_[static_cast<std::size_t>(q)].SameRun(f)) ++q;
      int format = -1;
      if (!f.SameRun(plain)) {
        const auto known =
            std::find_if(learned.begin(), learned.end(), [&](const RichFormat& g) { return g.SameRun(f); });
        if (known != learned.end()) {
          format = static_cast<int>(known - learned.begin());
        } else {
          wxTextAttr attr;
          ToAttr(f, kRichAll, attr);
          control_->SetStyle(p, q, attr);
          format = styler.Learn(p);
          learned.push_back(f);
        }
      }
      runs.push_back({p, q, format});
      p = q;
    }
    styler.Put(runs);
    return true;
  }
  void EnsureText() {
    if (textValid_) return;
    text_ = plat::FromWx(control_->GetValue());
    textValid_ = true;
  }
  void EnsureFormats() {
    if (formatsValid_) return;
    EnsureText();
    formats_.resize(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
      wxTextAttr attr;
      formats_[i] = control_->GetStyle(static_cast<long>(i), attr) ? FromAttr(attr) : DefaultFormat();
    }
    formatsValid_ = true;
  }

  wxTextCtrl* control_;
  std::string text_;
  bool textValid_ = false;
  std::vector<RichFormat> formats_;
  bool formatsValid_ = false;
  RichFormat typing_;
  long typingPos_ = -1;
  bool batch_ = false;
  // Every character carries the tags the text was set with (no style changed since).
  bool uniform_ = false;
  void* buffer_ = nullptr;  // the toolkit's buffer of the control, kept for while it is frozen
  RichFormat pending_;
  long pendingAt_ = 0, pendingLen_ = 0;
  bool pendingValid_ = false;
};

RichEditHtml::RichEditHtml() = default;
RichEditHtml::~RichEditHtml() = default;

void RichEditHtml::Attach(wxTextCtrl* control, wxWindow* owner) {
  control_ = control;
  owner_ = owner;
  doc_.reset(control ? new ControlDocument(control) : nullptr);
  if (!control) return;
  control->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    if (doc_) doc_->TextChanged();
    event.Skip();
  });
  ApplyFormat(false, kRichDefault, false, 0, false, nullptr);
}

RichDocument* RichEditHtml::Document() { return doc_.get(); }

bool RichEditHtml::ApplyFormat(bool toggle, int command, bool query, int value, bool keepSelection,
                               COLORREF* outColor) {
  modified_ = true;
  if (!control_ || !doc_) return false;
  if (command == kRichReload) return true;
  if (command == kRichDefault) {
    wxTextAttr attr;
    ToAttr(DefaultFormat(), kRichAll, attr);
    // A multi-line control has no text limit here.
    control_->SetDefaultStyle(attr);
    long from = 0, to = 0;
    control_->GetSelection(&from, &to);
    if (from != to) doc_->SetFormat(from, to - from, kRichAll, DefaultFormat());
    else doc_->SetTypingFormat(kRichAll, DefaultFormat());
    return true;
  }
  if (!query && !keepSelection) control_->SetFocus();
  return richhtml::ApplyFormat(*doc_, toggle, command, query, value, outColor);
}

COLORREF RichEditHtml::GetColor() {
  COLORREF c = 0;
  ApplyFormat(false, kRichCmdColor, true, 0, false, &c);
  return c;
}

void RichEditHtml::SetBookText(const std::string& html, bool caretAtEnd) {
  if (!control_) return;
  control_->Freeze();
  undo_.clear();
  lastWasTyping_ = false;
  LoadHtml(html);
  const long end = control_->GetLastPosition();
  const long at = caretAtEnd ? end : 0;
  control_->ShowPosition(at);
  control_->SetSelection(at, at);
  control_->Thaw();
  modified_ = false;
}

void RichEditHtml::LoadHtml(const std::string& html) {
  if (!doc_) return;
  richhtml::LoadHtml(*doc_, html);
  Invalidate();
}

bool RichEditHtml::ToBookHtml(std::string& out, bool wholePage) {
  out.clear();
  if (!doc_) return false;
  out = richhtml::ToBookHtml(*doc_, wholePage);
  return true;
}

bool RichEditHtml::GetHtml(std::string& out, bool wholePage) {
  out.clear();
  if (!doc_) return false;
  out = richhtml::GetHtml(*doc_, wholePage);
  return true;
}

void RichEditHtml::Invalidate() {
  if (control_) control_->Refresh();
}

void RichEditHtml::TypeText(const std::string& text) { TypeText(plat::ToWx(text)); }

void RichEditHtml::TypeText(const wxString& text) {
  if (!doc_) return;
  doc_->Type(text);
  modified_ = true;
}

void RichEditHtml::RememberForUndo(bool typing) {
  if (!doc_ || !control_) return;
  if (typing && lastWasTyping_ && !undo_.empty()) return;
  lastWasTyping_ = typing;
  UndoStep step;
  step.html = richhtml::ToBookHtml(*doc_, false);
  control_->GetSelection(&step.from, &step.to);
  undo_.push_back(std::move(step));
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
}

bool RichEditHtml::Undo() {
  if (!doc_ || !control_ || undo_.empty()) return false;
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  lastWasTyping_ = false;
  control_->Freeze();
  richhtml::LoadHtml(*doc_, step.html);
  control_->SetSelection(step.from, step.to);
  control_->Thaw();
  modified_ = true;
  return true;
}
