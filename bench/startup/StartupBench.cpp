// bench_startup: makes (once) a program folder with a library of 20,000 small books, then in one
// run starts, several times each, di7 on it and a minimal wx program that opens a window and
// paints it. Each start is timed until the program's window is on the screen (xdotool sees a
// visible window of the process): di7 fills its book tree and puts its two start tabs in place
// before it shows its window (the web engine, loaded with the first page, then shows them). di7 is
// timed as it usually starts, with the book table's cache from the start before, and as it
// first starts after the library changed, with no cache (it reads every book and writes the
// cache). Prints the medians and their ratios. Needs a display (xvfb-run -a) and xdotool.
// A second measure times each program whole, from its start to the moment its window is mapped,
// as the display server reports it (a MapNotify of a top window whose _NET_WM_PID is the
// program's), without the polling of xdotool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

constexpr int kBooks = 20000;
constexpr int kPerFolder = 1000;
constexpr int kRuns = 5;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WriteSmall(const std::string& path, const std::string& text) {
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

std::string MakeLibrary() {
  std::string root = plat::JoinPath(DI7_BENCH_DIR, "library20000");
  std::string stamp = plat::JoinPath(root, "stamp.txt");
  if (plat::FileExists(stamp)) return root;
  std::printf("writing a library of %d books in %s ...\n", kBooks, root.c_str());
  plat::MakeFolders(root);
  WriteSmall(plat::JoinPath(root, "Config.txt"), "[General]\r\nMaxHistorySteps=100\r\n");
  std::string chapter = cp1255::W("# פרק א\r\nבראשית ברא אלהים את השמים ואת הארץ.\r\n");
  for (int i = 0; i < kBooks; ++i) {
    std::string folder = plat::JoinPath(root, "Books/" + std::to_string(10 + i / kPerFolder) + cp1255::W("_אוסף"));
    if (i % kPerFolder == 0) plat::MakeFolders(folder);
    std::string name = cp1255::W("ספר ") + std::to_string(i);
    std::string text = "&UniqueId=" + std::to_string(100000 + i) + "\r\n$ " + name + "\r\n" + chapter;
    WriteSmall(plat::JoinPath(folder, name + ".txt"), text);
  }
  WriteSmall(stamp, "20000\r\n");
  return root;
}

bool HasVisibleWindow(int pid) {
  std::string cmd = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Seconds from the start to a visible window, -1 on failure.
double TimeToWindow(const std::vector<std::string>& args) {
  double t0 = Now();
  plat::ProcessResult r = plat::RunProcess(args);
  if (!r.process) return -1;
  double t = -1;
  while (Now() - t0 < 60) {
    if (HasVisibleWindow(r.Pid())) {
      t = Now() - t0;
      break;
    }
    if (!r.process->IsRunning()) break;
  }
  r.process->Kill();
  r.process->Wait(5000);
  return t;
}

// The process id a top window gives in _NET_WM_PID, 0 when none.
long WindowPid(Display* dpy, Window w) {
  static Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && items == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// Seconds from the start to the map of a top window of the process (as the display server
// tells it), -1 on failure.
double TimeToMapped(Display* dpy, const std::vector<std::string>& args) {
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, True);  // events of earlier programs are dropped
  const double t0 = Now();
  plat::ProcessResult r = plat::RunProcess(args);
  if (!r.process) return -1;
  double t = -1;
  const int fd = ConnectionNumber(dpy);
  while (t < 0 && Now() - t0 < 60 && r.process->IsRunning()) {
    if (!XPending(dpy)) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 50);
      continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == MapNotify && e.xmap.event == root && WindowPid(dpy, e.xmap.window) == r.Pid()) t = Now() - t0;
  }
  XSelectInput(dpy, root, NoEventMask);
  r.process->Kill();
  r.process->Wait(5000);
  return t;
}

// The median of the runs that gave a time.
double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Another build of di7 may be given (to compare two builds on the same library).
  const std::string exe = argc > 1 ? argv[1] : DI7_EXE;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_startup: needs a display (run it under xvfb-run -a)\n");
    return 2;
  }
  std::string program = MakeLibrary();
  setenv("DI7_PROGRAM_FOLDER", program.c_str(), 1);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // The user-data folder lies beside the program; its cache of the book table:
  std::string cache = plat::JoinPath(program, "ZidizavUserData/BookTableCache.dat");
  // One start to make the cache (and the user's folders) before the usual starts are timed.
  TimeToWindow({exe, "direct"});
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "bench_startup: cannot open the display\n");
    return 2;
  }
  std::vector<double> peer, di7, first, peerMapped, di7Mapped;
  for (int i = 0; i < kRuns; ++i) {
    peer.push_back(TimeToWindow({PEER_EXE}));
    di7.push_back(TimeToWindow({exe, "direct"}));
    plat::RemoveFile(cache);
    first.push_back(TimeToWindow({exe, "direct"}));
    peerMapped.push_back(TimeToMapped(dpy, {PEER_EXE}));
    di7Mapped.push_back(TimeToMapped(dpy, {exe, "direct"}));
    std::printf("run %d: peer %.3f s, di7 %.3f s, di7 without the cache %.3f s; mapped: peer %.3f s, di7 %.3f s\n",
                i + 1, peer.back(), di7.back(), first.back(), peerMapped.back(), di7Mapped.back());
  }
  XCloseDisplay(dpy);
  const double p = Median(peer), d = Median(di7), f = Median(first), pm = Median(peerMapped), dm = Median(di7Mapped);
  const double ratio = p > 0 && d > 0 ? d / p : -1.0, ratioMapped = pm > 0 && dm > 0 ? dm / pm : -1.0;
  auto met = [](double r) { return r > 0 && r <= 2.0 ? "met" : "not met"; };
  std::printf("minimal wx window:             %.3f s\n", p);
  std::printf("di7 on %d books:            %.3f s  ratio %.2f (target <= 2) %s\n", kBooks, d, ratio, met(ratio));
  std::printf("di7 without the table's cache: %.3f s  ratio %.2f\n", f, p > 0 ? f / p : -1.0);
  std::printf("whole start until mapped:      peer %.3f s, di7 %.3f s  ratio %.2f (target <= 2) %s\n", pm, dm,
              ratioMapped, met(ratioMapped));
  return d > 0 && dm > 0 && p > 0 && pm > 0 ? 0 : 1;
}
