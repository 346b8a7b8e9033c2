#include "personal/RichEditHtmlUi.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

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

#ifdef __WXGTK__
// The toolkit's calls on a text view's buffer and its style tags, looked up in the running
// program (the toolkit is loaded with the window library; its headers are not needed to build).
struct GtkTextCalls {
  struct TagList {
    void* data;
    TagList* next;
  };
  // Room for the toolkit's text iterator (80 bytes on 64-bit systems).
  struct Iter {
    alignas(void*) unsigned char bytes[160];
  };
  using TypeFn = unsigned long (*)();
  using IsAFn = int (*)(void*, unsigned long);
  using BufferFn = void* (*)(GtkWidget*);
  using CountFn = int (*)(void*);
  using IterAtFn = void (*)(void*, Iter*, int);
  using TagsFn = TagList* (*)(const Iter*);
  using FreeFn = void (*)(TagList*);
  using TagFn = void (*)(void*, void*, const Iter*, const Iter*);
  using RefFn = void* (*)(void*);
  using UnrefFn = void (*)(void*);
  TypeFn viewType = nullptr;
  IsAFn isA = nullptr;
  BufferFn buffer = nullptr;
  CountFn count = nullptr;
  IterAtFn iterAt = nullptr;
  TagsFn tags = nullptr;
  FreeFn freeList = nullptr;
  TagFn apply = nullptr;
  TagFn remove = nullptr;
  RefFn ref = nullptr;
  UnrefFn unref = nullptr;
  bool Ok() const {
    return viewType && isA && buffer && count && iterAt && tags && freeList && apply && remove && ref && unref;
  }
  static const GtkTextCalls& Get() {
    static const GtkTextCalls calls = [] {
      GtkTextCalls r;
      r.viewType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_type"));
      r.isA = reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
      r.buffer = reinterpret_cast<BufferFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_buffer"));
      r.count = reinterpret_cast<CountFn>(dlsym(RTLD_DEFAULT, "gtk_text_buffer_get_char_count"));
      r.iterAt = reinterpret_cast<IterAtFn>(dlsym(RTLD_DEFAULT, "gtk_text_buffer_get_iter_at_offset"));
      r.tags = reinterpret_cast<TagsFn>(dlsym(RTLD_DEFAULT, "gtk_text_iter_get_tags"));
      r.freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_slist_free"));
      r.apply = reinterpret_cast<TagFn>(dlsym(RTLD_DEFAULT, "gtk_text_buffer_apply_tag"));
      r.remove = reinterpret_cast<TagFn>(dlsym(RTLD_DEFAULT, "gtk_text_buffer_remove_tag"));
      r.ref = reinterpret_cast<RefFn>(dlsym(RTLD_DEFAULT, "g_object_ref"));
      r.unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
      return r;
    }();
    return calls;
  }
};

// The text buffer of a multi-line control, asked of its text view while the control is not
// frozen (a frozen control's view shows an empty buffer of its own); null where there is none.
void* TextBufferOf(wxTextCtrl* control) {
  const GtkTextCalls& gtk = GtkTextCalls::Get();
  if (!gtk.Ok() || !control || control->IsFrozen()) return nullptr;
  GtkWidget* view = control->GetConnectWidget();
  if (!view || !gtk.isA(view, gtk.viewType())) return nullptr;
  return gtk.buffer(view);
}

// Formats put on a text whose characters all carry the same tags (the text's own): the first
// run of each format is styled by the control, which makes that format's tags, and the runs
// are then given their formats' tags straight in the buffer, one tag at a time over each
// stretch of neighbouring runs that need it, where the control takes the old tags off and puts
// the new ones on at every run (making the font from the attributes each time). Each character
// ends with the tags the control's own style change would have left on it.
class UniformTextStyler {
 public:
  // A run of the text and its format: -1 the text's own, else a format learned.
  struct Run {
    long from, to;
    int format;
  };

  UniformTextStyler(void* buffer, long length) : gtk_(GtkTextCalls::Get()) {
    if (!buffer || length <= 0 || gtk_.count(buffer) != length) return;
    buffer_ = buffer;
    Take(0, base_);
  }
  ~UniformTextStyler() {
    for (void* tag : base_) gtk_.unref(tag);
    for (auto& known : known_)
      for (void* tag : known.second) gtk_.unref(tag);
  }
  UniformTextStyler(const UniformTextStyler&) = delete;
  UniformTextStyler& operator=(const UniformTextStyler&) = delete;

  bool Ok() const { return buffer_ != nullptr; }
  // The format's number once a run of it was learned, else -1.
  int Find(const RichFormat& format) const {
    for (std::size_t k = 0; k < known_.size(); ++k)
      if (known_[k].first.SameRun(format)) return static_cast<int>(k);
    return -1;
  }
  // The tags of the run at pos, just styled by the control in the format; the format's number.
  int Learn(long pos, const RichFormat& format) {
    known_.emplace_back(format, std::vector<void*>());
    Take(pos, known_.back().second);
    return static_cast<int>(known_.size()) - 1;
  }
  // Gives every run its format's tags; runs is the whole text in order.
  void Put(const std::vector<Run>& runs) {
    std::vector<void*> all = base_;
    for (const auto& known : known_)
      for (void* tag : known.second)
        if (std::find(all.begin(), all.end(), tag) == all.end()) all.push_back(tag);
    std::vector<char> has(known_.size());
    for (void* tag : all) {
      const bool own = Holds(base_, tag);
      for (std::size_t k = 0; k < known_.size(); ++k) has[k] = Holds(known_[k].second, tag);
      // A stretch of runs that all need the tag put on (or, for one of the text's own tags,
      // taken off).
      long from = -1, to = -1;
      auto flush = [&] {
        if (from < 0) return;
        GtkTextCalls::Iter start, end;
        gtk_.iterAt(buffer_, &start, static_cast<int>(from));
        gtk_.iterAt(buffer_, &end, static_cast<int>(to));
        (own ? gtk_.remove : gtk_.apply)(buffer_, tag, &start, &end);
        from = -1;
      };
      for (const Run& run : runs) {
        const bool wanted = run.format < 0 ? own : has[static_cast<std::size_t>(run.format)] != 0;
        if (wanted == own) {
          flush();
          continue;
        }
        if (from < 0) from = run.from;
        to = run.to;
      }
      flush();
    }
  }

 private:
  static bool Holds(const std::vector<void*>& tags, void* tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
  }
  void Take(long pos, std::vector<void*>& tags) {
    GtkTextCalls::Iter at;
    gtk_.iterAt(buffer_, &at, static_cast<int>(pos));
    GtkTextCalls::TagList* list = gtk_.tags(&at);
    for (GtkTextCalls::TagList* t = list; t; t = t->next) tags.push_back(gtk_.ref(t->data));
    gtk_.freeList(list);
  }

  const GtkTextCalls& gtk_;
  void* buffer_ = nullptr;
  std::vector<void*> base_;
  std::vector<std::pair<RichFormat, std::vector<void*>>> known_;
};
#endif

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
  explicit ControlDocument(wxTextCtrl* control) : control_(control) {
#ifdef __WXGTK__
    buffer_ = TextBufferOf(control);
#endif
  }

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
#ifdef __WXGTK__
    if (void* now = TextBufferOf(control_)) buffer_ = now;
    if (uniform && buffer_ && StyleUniformText()) {
      control_->Thaw();
      return;
    }
#else
    (void)uniform;
#endif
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
    formats_.erase(formats_.begin() + static_cast<long>(prefix), formats_.begin() + static_cast<long>(prefix + removed));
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
#ifdef __WXGTK__
  // EndBatch on a text whose characters all carry the default format's tags; false, with
  // nothing changed, where the buffer does not hold the text.
  bool StyleUniformText() {
    UniformTextStyler styler(buffer_, static_cast<long>(formats_.size()));
    if (!styler.Ok()) return false;
    std::vector<UniformTextStyler::Run> runs;
    const RichFormat plain = DefaultFormat();
    for (long p = 0, size = static_cast<long>(formats_.size()); p < size;) {
      const RichFormat& f = formats_[static_cast<std::size_t>(p)];
      long q = p + 1;
      while (q < size && formats_[static_cast<std::size_t>(q)].SameRun(f)) ++q;
      int format = -1;
      if (!f.SameRun(plain)) {
        format = styler.Find(f);
        if (format < 0) {
          wxTextAttr attr;
          ToAttr(f, kRichAll, attr);
          control_->SetStyle(p, q, attr);
          format = styler.Learn(p, f);
        }
      }
      runs.push_back({p, q, format});
      p = q;
    }
    styler.Put(runs);
    return true;
  }
#endif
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
#ifdef __WXGTK__
  void* buffer_ = nullptr;
#endif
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

bool RichEditHtml::ApplyFormat(bool toggle, int command, bool query, int value, bool keepSelection, COLORREF* outColor) {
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
