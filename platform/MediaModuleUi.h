// The media engine (wx's media control, GStreamer here) comes from a small module of the
// program's own (di7_media), loaded the first time a medium or a sound is opened rather than
// linked into the program: GStreamer and the libraries it brings then load with the first
// medium, not before the program's first line runs.
//
// The module hands out one table: how to make a media control and the event types the control
// sends. The program reaches a control only through MediaEngineCtrl's virtual functions, so
// nothing of wx's media library is linked into it.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxString;
class wxWindow;

// One media control made by the module: a child window that plays one medium at a time. It
// is destroyed with its window (by its parent, or by Window()->Destroy()), never by delete.
class MediaEngineCtrl {
 public:
  enum class State { Stopped, Paused, Playing };

  virtual wxWindow* Window() = 0;
  // A file (a full path in the system's form) or an address; true when the opening started.
  // The control sends the module's loaded event once the medium is ready.
  virtual bool Load(const wxString& file) = 0;
  virtual bool LoadURI(const wxString& uri) = 0;
  virtual bool Play() = 0;
  virtual bool Pause() = 0;
  virtual bool Stop() = 0;
  virtual State GetState() = 0;
  // Milliseconds.
  virtual long long Tell() = 0;
  virtual long long Length() = 0;
  virtual bool Seek(long long milliseconds) = 0;
  // 0 to 1.
  virtual bool SetVolume(double volume) = 0;

 protected:
  ~MediaEngineCtrl() = default;
};

struct MediaModuleApi {
  int version;
  // A media control, a child of parent, with no medium; null when the engine cannot make one.
  MediaEngineCtrl* (*create)(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);
  // The control's events, sent by its window (wxCommandEvent's kind): the medium is ready;
  // it has played to its end.
  wxEventType loaded;
  wxEventType finished;
};

// The version a module must report; a module of another version is not used.
constexpr int kMediaModuleVersion = 1;
// The function of the module that returns its table (C linkage).
#define DI7_MEDIA_MODULE_ENTRY "di7_media_module_api"
using MediaModuleEntry = const MediaModuleApi* (*)();

class MediaModule {
 public:
  // The module's table, the module loaded on the first call (beside the program first, then
  // where the build made it); null when it cannot be loaded. The module stays loaded.
  static const MediaModule& Get();
  // The first of the files that is a media module of this program, loaded.
  explicit MediaModule(const std::vector<std::string>& candidates);

  const MediaModuleApi* Api() const { return m_api; }
  // Where it was loaded from, or why not (for diagnostics).
  const std::string& Detail() const { return m_detail; }
  // Whether the module has been loaded (by a call of Get) in this process.
  static bool IsLoaded();

 private:
  const MediaModuleApi* m_api = nullptr;
  std::string m_detail;
};
