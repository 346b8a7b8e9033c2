/*
 * Puts text tags directly into the buffer of a GTK text control, through toolkit functions found
 * by name at run time. A styler takes the tags at offset 0 as the text's own, learns each format
 * from a character the control has already styled, and then changes the buffer one tag at a time
 * over stretches of runs. It must be constructed before any run is styled, and Learn must precede
 * the Put that uses its number. With other toolkits the styler is never Ok and its calls do
 * nothing.
 */
#include "platform/TextTags.h"

#include <wx/textctrl.h>

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace plat {

#ifdef __WXGTK__
namespace {

// The toolkit's calls on a text view's buffer and its style tags, looked up in the running
// program (the toolkit is loaded with the window library; its headers are not needed to build).
struct GtkTextCalls {
  // Laid out like GLib's singly linked list node, which the toolkit returns and Take walks
  // directly, so the order of the two fields matters.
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
    // One missing symbol turns the whole direct path off; callers test this before they use any of
    // the pointers.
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

bool Holds(const std::vector<void*>& tags, void* tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

}  // namespace

void* TextBufferOf(wxTextCtrl* control) {
  const GtkTextCalls& gtk = GtkTextCalls::Get();
  if (!gtk.Ok() || !control || control->IsFrozen()) return nullptr;
  GtkWidget* view = control->GetConnectWidget();
  // The buffer call is valid only on a text view, so the type is checked first.
  if (!view || !gtk.isA(view, gtk.viewType())) return nullptr;
  return gtk.buffer(view);
}

struct UniformTextStyler::State {
  const GtkTextCalls& gtk = GtkTextCalls::Get();
  void* buffer = nullptr;
  std::vector<void*> base;                // the text's own tags
  std::vector<std::vector<void*>> known;  // the tags of each format learned

  ~State() {
    // Take added one reference for each stored pointer, so a tag held by several formats is
    // released once for each.
    for (void* tag : base) gtk.unref(tag);
    for (auto& tags : known)
      for (void* tag : tags) gtk.unref(tag);
  }
  // Appends the tags at pos with a reference on each, which keeps the pointers valid until the
  // destructor. The list itself belongs to the caller and is freed here; that does not release the
  // tags.
  void Take(long pos, std::vector<void*>& tags) const {
    GtkTextCalls::Iter at;
    gtk.iterAt(buffer, &at, static_cast<int>(pos));
    GtkTextCalls::TagList* list = gtk.tags(&at);
    for (GtkTextCalls::TagList* t = list; t; t = t->next) tags.push_back(gtk.ref(t->data));
    gtk.freeList(list);
  }
  // Puts the tag on (or, for one of the text's own tags, takes it off) over each stretch of
  // runs that all need it.
  void PutTag(void* tag, const std::vector<Run>& runs) const {
    // Every character starts with the text's own tags, so such a tag can only need removing, and
    // any other tag can only need adding.
    const bool own = Holds(base, tag);
    std::vector<char> has(known.size());
    for (std::size_t k = 0; k < known.size(); ++k) has[k] = Holds(known[k], tag);
    long from = -1, to = -1;
    // Changes the open stretch, if there is one, and closes it; from is -1 while none is open. The
    // end offset is exclusive.
    auto flush = [&] {
      if (from < 0) return;
      GtkTextCalls::Iter start, end;
      gtk.iterAt(buffer, &start, static_cast<int>(from));
      gtk.iterAt(buffer, &end, static_cast<int>(to));
      (own ? gtk.remove : gtk.apply)(buffer, tag, &start, &end);
      from = -1;
    };
    for (const Run& run : runs) {
      const bool wanted = run.format < 0 ? own : has[static_cast<std::size_t>(run.format)] != 0;
      // The run already has what it needs, so the stretch ends. For a tag of format 0 only, the
      // runs 0-5 (-1), 5-9 (0), 9-12 (0) and 12-20 (-1) open a stretch at 5, extend it to 12 and
      // apply the tag once over 5-12.
      if (wanted == own) {
        flush();
        continue;
      }
      if (from < 0) from = run.from;
      // Anything between two joined runs is covered too, which is why the runs must be in order
      // and without gaps.
      to = run.to;
    }
    flush();
  }
};

UniformTextStyler::UniformTextStyler(void* buffer, long length) {
  const GtkTextCalls& gtk = GtkTextCalls::Get();
  // Leaving state_ null is what makes Ok false and turns Learn and Put into no-ops.
  if (!gtk.Ok() || !buffer || length <= 0 || gtk.count(buffer) != length) return;
  state_ = std::make_unique<State>();
  state_->buffer = buffer;
  state_->Take(0, state_->base);
}

int UniformTextStyler::Learn(long pos) {
  if (!state_) return -1;
  state_->known.emplace_back();
  state_->Take(pos, state_->known.back());
  // The number is the index in known, from 0 upwards; learning an equal format again gives a new
  // number.
  return static_cast<int>(state_->known.size()) - 1;
}

void UniformTextStyler::Put(const std::vector<Run>& runs) {
  if (!state_) return;
  // Gathers each distinct tag once, so a tag shared by several formats is put in a single pass
  // over the runs.
  std::vector<void*> all = state_->base;
  for (const auto& tags : state_->known)
    for (void* tag : tags)
      if (!Holds(all, tag)) all.push_back(tag);
  for (void* tag : all) state_->PutTag(tag, runs);
}

#else

// Other toolkits offer no buffer: the control styles every run itself.
void* TextBufferOf(wxTextCtrl*) { return nullptr; }
// Completes the type, which the unique_ptr needs for the destructor below.
struct UniformTextStyler::State {};
UniformTextStyler::UniformTextStyler(void*, long) {}
int UniformTextStyler::Learn(long) { return -1; }
void UniformTextStyler::Put(const std::vector<Run>&) {}

#endif

UniformTextStyler::~UniformTextStyler() = default;
bool UniformTextStyler::Ok() const { return state_ != nullptr; }

}  // namespace plat
