#include "foundation/browser/HHCTRL.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "foundation/browser/PageMarks.h"
#include "foundation/browser/PageTextScript.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/browser/WebViewModuleUi.h"
#include "platform/Files.h"
#include "platform/WxText.h"

wxDEFINE_EVENT(EVT_HHCTRL_TITLE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_HHCTRL_NEW_WINDOW, wxCommandEvent);
wxDEFINE_EVENT(EVT_HHCTRL_DOCUMENT_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_HHCTRL_KEY, wxCommandEvent);
wxDEFINE_EVENT(EVT_HHCTRL_PAGE_PRESSED, wxCommandEvent);

namespace {

std::function<void(const std::string&)> g_browserLauncher;

// The keys pages hand to the window that owns them, as wx key code and wx modifiers.
std::vector<std::pair<int, int>>& HandedKeys() {
  static std::vector<std::pair<int, int>> keys;
  return keys;
}

// The DOM code of a wx key: letters, digits, function keys, Escape, Enter and the arrows.
std::string DomKeyCode(int wxKey) {
  if (wxKey >= 'A' && wxKey <= 'Z') return std::string("Key") + static_cast<char>(wxKey);
  if (wxKey >= 'a' && wxKey <= 'z') return std::string("Key") + static_cast<char>(wxKey - 'a' + 'A');
  if (wxKey >= '0' && wxKey <= '9') return std::string("Digit") + static_cast<char>(wxKey);
  if (wxKey >= WXK_F1 && wxKey <= WXK_F12) return "F" + std::to_string(wxKey - WXK_F1 + 1);
  switch (wxKey) {
    case WXK_ESCAPE: return "Escape";
    case WXK_RETURN: return "Enter";
    case WXK_LEFT: return "ArrowLeft";
    case WXK_RIGHT: return "ArrowRight";
    case WXK_HOME: return "Home";
    case WXK_END: return "End";
    default: return {};
  }
}

int WxKeyOfDomCode(std::string_view code) {
  for (const auto& [key, mods] : HandedKeys())
    if (DomKeyCode(key) == code) return key;
  return 0;
}

std::vector<std::string> HandedKeyIds() {
  std::vector<std::string> ids;
  for (const auto& [key, mods] : HandedKeys()) {
    const std::string code = DomKeyCode(key);
    if (!code.empty()) ids.push_back(PageKeyId(mods & wxMOD_CONTROL, mods & wxMOD_ALT, mods & wxMOD_SHIFT, code));
  }
  return ids;
}

constexpr std::size_t kMaxProgramLoads = 16;

wxString Js(const std::string& ascii) { return wxString::FromUTF8(ascii.data(), ascii.size()); }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string HexColor(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

}  // namespace

// The page's text ranges, reached through the script layer of the page shown.
class WebPageText : public PageTextDocument {
 public:
  explicit WebPageText(CHHCtrl* view) : m_view(view) {}

  // The ranges are let go at the start of each call of the view; a call made while another
  // waits for an answer (a timer's, a queued handler's) keeps the waiting call's ranges, which
  // it goes on with afterwards.
  void Reset() override {
    if (Ensure() && m_waiting == 0) Int("__pageText.reset()", 0);
  }
  int SelectionRange() override { return Int("__pageText.sel()", -1); }
  int Duplicate(int range) override { return Int(Call("dup", {range}), -1); }
  int MoveStart(int range, Unit unit, int count) override { return Int(Call("moveStart", {range, unit, count}), 0); }
  int MoveEnd(int range, Unit unit, int count) override { return Int(Call("moveEnd", {range, unit, count}), 0); }
  bool FindText(int range, std::string_view text, int count, int flags) override {
    return Int("__pageText.find(" + std::to_string(range) + "," + JsStringLiteral(text) + "," + std::to_string(count) +
                   "," + std::to_string(flags) + ")",
               0) == 1;
  }
  int CompareEndPoints(int range, EndPoints how, int other) override {
    return Int(Call("cmp", {range, how, other}), 0);
  }
  bool SetEndPoint(int range, EndPoints how, int other) override {
    return Int(Call("setEnd", {range, how, other}), 0) == 1;
  }
  bool Select(int range) override { return Int(Call("select", {range}), 0) == 1; }
  std::string Text(int range) override { return Tagged(Call("text", {range})); }
  std::string Html(int range) override { return Tagged(Call("html", {range})); }
  int ScrollTop() override { return Int("__pageText.scrollTop()", -1); }
  bool SetScrollTop(int top) override { return Int(Call("setScrollTop", {top}), 0) == 1; }
  int ScrollHeight() override { return Int("__pageText.scrollHeight()", -1); }
  int ViewHeight() override { return Int("__pageText.viewHeight()", 0); }

  // Makes sure the layer is in the page (pages shown before it was registered, or where the
  // registered script did not run, get it now).
  bool Ensure() {
    if (Int("typeof window.__pageText === 'object' ? 1 : 0", 0) == 1) return true;
    Run(PageTextScript(), nullptr);
    return Int("typeof window.__pageText === 'object' ? 1 : 0", 0) == 1;
  }

 private:
  static std::string Call(const char* name, std::initializer_list<int> args) {
    std::string js = std::string("__pageText.") + name + "(";
    bool first = true;
    for (int a : args) {
      if (!first) js += ',';
      js += std::to_string(a);
      first = false;
    }
    return js + ")";
  }
  bool Run(const std::string& js, std::string* out) {
    ++m_waiting;
    const bool ok = m_view->RunScript(js, out);
    --m_waiting;
    return ok;
  }
  int Int(const std::string& js, int fallback) {
    std::string out;
    if (!Run(js, &out) || out.empty()) return fallback;
    char* end = nullptr;
    long v = std::strtol(out.c_str(), &end, 10);
    return end == out.c_str() ? fallback : static_cast<int>(v);
  }
  std::string Tagged(const std::string& js) {
    std::string out;
    if (!Run(js, &out) || out.empty() || out[0] != '1') return "";
    return out.substr(1);
  }

  CHHCtrl* m_view;
  int m_waiting = 0;  // scripts of this page's text that wait for their answer
};

// A call of the view that may run scripts: while one is on the stack the view is not destroyed.
class CHHCtrl::CallScope {
 public:
  explicit CallScope(CHHCtrl* view) : m_view(view) { ++m_view->m_running; }
  ~CallScope() {
    if (--m_view->m_running == 0) m_view->DestroyIfUnused();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  CHHCtrl* m_view;
};

CHHCtrl::CHHCtrl() = default;

CHHCtrl::~CHHCtrl() { delete m_text; }

bool CHHCtrl::Create(wxWindow* parent, const wxRect& rect, int toolbarButtons, const char* home, bool buttonTexts) {
  (void)toolbarButtons;
  (void)home;
  (void)buttonTexts;
  wxPoint pos = rect.x == -1 && rect.y == -1 ? wxDefaultPosition : rect.GetPosition();
  wxSize size = rect.width == -1 && rect.height == -1 ? wxDefaultSize : rect.GetSize();
  if (!wxPanel::Create(parent, wxID_ANY, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL)) {
    wxLogDebug("Unable to create control");
    return false;
  }
  SetBackgroundColour(*wxWHITE);
  SetSizer(new wxBoxSizer(wxVERTICAL));
  return true;
}

bool CHHCtrl::EnsureBrowser() {
  if (m_browser) return true;
  if (m_browserFailed || m_makingBrowser) return false;
  m_makingBrowser = true;
  const bool made = MakeBrowser();
  m_makingBrowser = false;
  return made;
}

bool CHHCtrl::MakeBrowser() {
  // Some graphics stacks show WebKitGTK views blank unless its DMA-BUF renderer is off; it
  // must be set before the first view starts the engine.
  if (!wxGetEnv("WEBKIT_DISABLE_DMABUF_RENDERER", nullptr)) wxSetEnv("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  const WebViewModuleApi* api = WebViewModule::Get().Api();
  if (!api || !api->isBackendAvailable()) {
    m_browserFailed = true;
    wxLogDebug("Unable to create web browser: %s", WebViewModule::Get().Detail().c_str());
    return false;
  }
  // No start page: like a fresh browser, the view has no document until the first
  // navigation, so no early completion consumes a pending placement.
  m_browser = api->create(this);
  if (!m_browser) {
    m_browserFailed = true;
    wxLogDebug("Unable to create web browser");
    return false;
  }
  GetSizer()->Add(m_browser, 1, wxEXPAND);
  Layout();
  m_browser->AddUserScript(PageTextScript(), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->navigating), &CHHCtrl::HandleNavigating, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->navigated), &CHHCtrl::HandleNavigated, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->loaded), &CHHCtrl::HandleLoaded, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->error), &CHHCtrl::HandleError, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->titleChanged), &CHHCtrl::HandleTitle, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->newWindow), &CHHCtrl::HandleNewWindow, this);
  m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->scriptResult), &CHHCtrl::HandleScriptResult, this);
  DisableDropTarget();
  m_browser->AddUserScript(KeepTopScript(), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  // The browser's own menu (back, forward, reload) would change the page behind the tab's
  // history; the program's own menus are shown instead.
  m_browser->EnableContextMenu(false);
  // So would its own history keys: the page hands them over.
  if (m_browser->AddScriptMessageHandler(PageKeyHandlerName())) {
    m_browser->Bind(wxEventTypeTag<wxWebViewEvent>(api->scriptMessage), &CHHCtrl::HandleScriptMessage, this);
    m_browser->AddUserScript(PageKeyScript(HandedKeyIds()), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  }
  delete m_text;
  m_text = new WebPageText(this);
  return true;
}

bool CHHCtrl::CreateDefault(wxWindow* parent, int ignored, int toolbarButtons, const char* home, bool buttonTexts) {
  (void)ignored;
  return Create(parent, wxRect(-1, -1, -1, -1), toolbarButtons, home, buttonTexts);
}

// ---- Scripts and the end of life -------------------------------------------------------

// The web view's own waiting call keeps one answer for the whole view: a call made while
// another waits would take the other's answer. Each script goes out with a number of its
// own instead, and the wait ends when the answer with that number is in.
bool CHHCtrl::RunScript(const std::string& js, std::string* out) {
  if (!m_browser || m_closing || WindowGoing()) return false;
  CallScope running(this);
  Answer answer;
  std::uintptr_t id = ++m_lastScript;
  m_due[id] = &answer;
  {
    wxLogNull quiet;  // a failed script is an empty answer here, not a message to the user
    m_browser->RunScriptAsync(plat::ToWx(js), reinterpret_cast<void*>(id));
  }
  while (!answer.in && !m_closing) wxYield();
  if (!answer.in) {
    // Closed while waiting: the answer still comes, to nobody.
    m_due[id] = nullptr;
    return false;
  }
  if (out) *out = std::move(answer.text);
  return answer.ok;
}

void CHHCtrl::RunAsync(const std::string& script) {
  if (!m_browser || !m_hasDocument || m_closing || WindowGoing()) return;
  std::uintptr_t id = ++m_lastScript;
  m_due[id] = nullptr;
  wxLogNull quiet;
  m_browser->RunScriptAsync(Js(script), reinterpret_cast<void*>(id));
}

void CHHCtrl::HandleScriptResult(wxWebViewEvent& event) {
  auto it = m_due.find(reinterpret_cast<std::uintptr_t>(event.GetClientData()));
  if (it == m_due.end()) return;  // not one of ours (a script run on the web view directly)
  if (Answer* answer = it->second) {
    answer->in = true;
    answer->ok = !event.IsError();
    answer->text = plat::FromWx(event.GetString());
  }
  m_due.erase(it);
  DestroyIfUnused();
}

// The window that holds the view is destroyed at the next idle time, and the web view with it,
// whatever the view still waits for: a script sent now would be answered to a web view already
// deleted.
bool CHHCtrl::WindowGoing() const {
  if (IsBeingDeleted()) return true;
  wxWindow* top = wxGetTopLevelParent(const_cast<CHHCtrl*>(this));
  return top && (top->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(top)));
}

void CHHCtrl::DestroyWhenUnused() {
  m_closing = true;
  m_tabPage = nullptr;
  m_history = nullptr;
  if (m_running == 0 && m_due.empty()) {
    Destroy();
    return;
  }
  Hide();
}

void CHHCtrl::DestroyIfUnused() {
  if (!m_closing || m_running > 0 || !m_due.empty() || m_destroyQueued) return;
  // Not from here: this runs inside the web view's answer or at the end of a call of ours,
  // and both go on using the windows once it returns.
  m_destroyQueued = true;
  CallAfter([this] {
    m_destroyQueued = false;
    if (m_running == 0 && m_due.empty()) Destroy();
  });
}

void CHHCtrl::NoteHistoryCopy(std::string_view copyPath, std::string_view origin) { m_gate.NoteCopy(copyPath, origin); }

// ---- Navigation -----------------------------------------------------------------------

void CHHCtrl::Navigate2(std::string_view url) {
  if (url.empty()) return;
  if (m_makingBrowser) {
    m_urlAfterMaking = std::string(url);
    return;
  }
  if (!EnsureBrowser()) return;
  // A page asked for while the view was being made comes after the one that made it.
  if (!m_urlAfterMaking.empty()) {
    const std::string later = std::exchange(m_urlAfterMaking, std::string());
    Navigate2(later);
    return;
  }
  if (RefreshIfCurrent(url)) return;
  m_lastUrl = std::string(url);
  std::string target(url);
  // A library copied from a Windows installation may spell a file in another letter case.
  if (IsLocalPath(CutAnchor(url)) || IsFileUrl(url)) {
    std::string path = UrlToFilePath(url);
    std::string resolved = plat::ResolveCase(path);
    if (resolved != plat::NormalizeSeparators(path) && plat::FileExists(resolved)) {
      target = resolved;
      if (HasAnchor(url)) target += "#" + std::string(AnchorOf(url));
    }
  }
  std::string browserUrl = ToBrowserUrl(target);
  m_programLoads.push_back(PercentDecode(browserUrl));
  if (m_programLoads.size() > kMaxProgramLoads) m_programLoads.pop_front();
  // The page is being loaded from here on, not only once the browser starts on it: until
  // then the view would still report the previous load (or, fresh, none) as done.
  StartLoadWait();
  m_loadRunning = true;
  m_refreshAfterLoad = false;  // the page asked for now is read afresh anyway
  m_browser->LoadURL(Js(browserUrl));
}

void CHHCtrl::Refresh() {
  if (!m_browser) return;
  StartLoadWait();
  // A refresh asked for while a load runs waits until it has ended (the load's end would
  // decide what is shown).
  if (m_loadRunning) {
    m_refreshAfterLoad = true;
    return;
  }
  m_refreshAfterLoad = false;
  m_reloading = true;
  m_loadRunning = true;
  if (!m_loadFailed) {
    m_browser->Reload();
    return;
  }
  // After a load that failed, a reload would show the error page again: the page is asked for
  // afresh.
  const std::string url = m_shownUrl.empty() ? m_lastUrl : m_shownUrl;
  m_browser->LoadURL(Js(ToBrowserUrl(std::string(CutAnchor(url)))));
}

bool CHHCtrl::RefreshAfterLoad() {
  m_loadRunning = false;
  if (!m_refreshAfterLoad || m_closing || !m_browser) return false;
  // After the browser's handling of the load that ended.
  CallAfter([this] {
    if (!m_closing) Refresh();
  });
  return true;
}

bool CHHCtrl::RefreshIfCurrent(std::string_view url) {
  if (!IsAlreadyShown(m_shownUrl, url)) return false;
  ScrollToTop();
  if (m_history && m_tabPage) m_history->AddVisit(std::string(CutAnchor(m_shownUrl)), m_tabPage);
  return true;
}

std::string CHHCtrl::GetTitle() const { return m_browser ? plat::FromWx(m_browser->GetCurrentTitle()) : ""; }

bool CHHCtrl::IsStartPage(const std::string& url) const {
  return (url.empty() || url == "about:blank") && m_lastUrl != "about:blank";
}

bool CHHCtrl::TakeProgramLoad(const std::string& browserUrl) {
  std::string decoded = PercentDecode(browserUrl);
  for (auto it = m_programLoads.begin(); it != m_programLoads.end(); ++it) {
    if (*it == decoded) {
      m_programLoads.erase(m_programLoads.begin(), it + 1);
      return true;
    }
  }
  return false;
}

bool CHHCtrl::CommandAccepted(const std::string& url) const {
  if (m_inProgramLoad) return true;
  // The browser does not tell which frame asks for a navigation: while a frame inside the page
  // shows a document from elsewhere, the asking one could be it.
  return m_gate.Accepts(m_shownUrl, url) && !HoldsOutsideFrame();
}

bool CHHCtrl::HoldsOutsideFrame() const {
  const WebViewModuleApi* api = WebViewModule::Get().Api();
  if (!m_browser || !api) return true;
  for (const std::string& address : api->frameAddresses(m_browser))
    if (!IsProgramPageUrl(CutAnchor(FromBrowserUrl(address)))) return true;
  return false;
}

void CHHCtrl::HandleNavigating(wxWebViewEvent& event) {
  if (m_closing) {
    event.Veto();
    return;
  }
  std::string browserUrl = plat::FromWx(event.GetURL());
  m_inProgramLoad = TakeProgramLoad(browserUrl);
  const bool programLoad = m_inProgramLoad;
  const bool sameDocument = !m_reloading && IsSameDocumentJump(m_shownUrl, FromBrowserUrl(browserUrl));
  bool cancel = false;
  OnBeforeNavigate2(FromBrowserUrl(browserUrl), &cancel);
  m_inProgramLoad = false;
  if (cancel) event.Veto();
  // Whether a load runs from here: a refused page of the program's, or a jump within the page
  // shown, loads nothing (a refresh that waited for it runs then).
  if ((cancel && programLoad) || (!cancel && sameDocument)) {
    if (m_refreshAfterLoad) CallAfter([this] { RefreshAfterLoad(); });
    else m_loadRunning = false;
  } else if (!cancel) {
    m_loadRunning = true;
  }
}

void CHHCtrl::OnBeforeNavigate2(const std::string& url, bool* cancel) {
  *cancel = false;
  bool redirected = false;
  PageCommandLink link = ParseCommandLink(url);
  if (link.isCommand) {
    *cancel = true;
    if (link.hasText && CommandAccepted(url)) m_slots.SetCommand(link.text);
    else if (link.hasText) ++m_refusedCommands;
  }
  if (!*cancel && (IsLocalPath(url) || IsFileUrl(url))) {
    if (!CanOpenLocalFile(url)) {
      *cancel = true;
    } else {
      // A link that spells a file in another letter case goes to the file that exists.
      std::string path = plat::NormalizeSeparators(UrlToFilePath(url));
      if (LowerAscii(path) != LowerAscii(UrlToFilePath(m_shownUrl))) {
        std::string resolved = plat::ResolveCase(path);
        if (resolved != path && plat::FileExists(resolved)) {
          *cancel = true;
          redirected = true;
          if (HasAnchor(url)) resolved += "#" + std::string(AnchorOf(url));
          CallAfter([this, resolved] { Navigate2(resolved); });
        }
      }
    }
  }
  if (!*cancel && InterceptMediaLink(url)) *cancel = true;
  if (!*cancel) {
    if (m_history && m_tabPage) {
      m_history->AddVisit(url, m_tabPage);
      StartLoadWait();
    }
    // A jump within the document shown neither reloads it nor reports a completed document;
    // its completion is reported here.
    if (!m_reloading && IsSameDocumentJump(m_shownUrl, url)) {
      CallAfter([this, url] {
        m_shownUrl = url;
        OnNavigateComplete2(url);
        DocumentComplete(url);
      });
    }
  }
  if (*cancel && !redirected) {
    m_slots.DropPlacement();
    // A page the program asked for and that is refused will not load: its wait is over.
    if (m_inProgramLoad) m_slots.SetLoaded();
  }
}

void CHHCtrl::HandleNavigated(wxWebViewEvent& event) {
  if (m_closing) return;
  std::string url = FromBrowserUrl(plat::FromWx(event.GetURL()));
  if (IsStartPage(url)) return;
  m_shownUrl = url;
  OnNavigateComplete2(m_shownUrl);
}

void CHHCtrl::OnNavigateComplete2(const std::string& url) {
  std::string command = ContentsAnchorCommand(url);
  if (!command.empty() && m_gate.Accepts(url, url)) m_slots.SetCommand(command);
}

void CHHCtrl::HandleLoaded(wxWebViewEvent& event) {
  if (m_closing) return;
  std::string url = FromBrowserUrl(plat::FromWx(event.GetURL()));
  // The empty page the web view starts with is no document of ours: it must not use up a
  // placement asked for before the first page.
  if (IsStartPage(url)) return;
  m_reloading = false;
  // The page a failed load goes on to is the view's error page.
  m_loadFailed = std::exchange(m_errorPageDue, false);
  const bool again = RefreshAfterLoad();
  if (!url.empty()) m_shownUrl = url;
  m_hasDocument = !m_shownUrl.empty() && m_shownUrl != "about:blank";
  // The page as it was read before the refresh is not reported: the reload's end will be.
  if (again) return;
  // A question to the page before is not waited for: the new page is asked afresh.
  if (m_scrollAsked && !m_scrollAnswer.in) {
    m_due.erase(m_scrollQuestion);
    m_scrollAsked = false;
  }
  if (m_askedScript && !m_askedAnswer.in) {
    m_due.erase(m_askedQuestion);
    m_askedScript = false;
  }
  m_askedAnswer = Answer{};
  m_knownAnswer.clear();
  // Applied after the browser's own handling has returned: the placement runs scripts, and
  // those wait for the page in a nested event loop.
  CallAfter([this, url] { DocumentComplete(url); });
}

void CHHCtrl::HandleError(wxWebViewEvent& event) {
  m_reloading = false;
  m_errorPageDue = true;
  // A refresh that waits runs once the error page the view goes on to has loaded.
  if (!m_refreshAfterLoad) m_slots.SetLoaded();
  event.Skip();
}

void CHHCtrl::HandleTitle(wxWebViewEvent& event) {
  if (m_closing) return;
  std::string title = plat::FromWx(event.GetString());
  OnTitleChange(title);
  wxCommandEvent out(EVT_HHCTRL_TITLE_CHANGED, GetId());
  out.SetEventObject(this);
  out.SetString(plat::ToWx(title));
  ProcessWindowEvent(out);
}

void CHHCtrl::HandleNewWindow(wxWebViewEvent& event) {
  if (m_closing) return;
  std::string url = FromBrowserUrl(plat::FromWx(event.GetURL()));
  bool cancel = false;
  OnNewWindow2(url, &cancel);
  if (cancel) return;
  PageCommandLink link = ParseCommandLink(url);
  if (link.isCommand) {
    if (link.hasText && CommandAccepted(url)) m_slots.SetCommand(link.text);
    return;
  }
  if (InterceptMediaLink(url)) return;
  if (IsWebUrl(url)) {
    std::string target = ToBrowserUrl(url);
    if (g_browserLauncher) g_browserLauncher(target);
    else wxLaunchDefaultBrowser(Js(target));
    return;
  }
  if (!IsFileUrl(url) && !IsLocalPath(url)) return;
  if (!CanOpenLocalFile(url)) return;
  wxCommandEvent out(EVT_HHCTRL_NEW_WINDOW, GetId());
  out.SetEventObject(this);
  out.SetString(plat::ToWx(url));
  if (!ProcessWindowEvent(out)) Navigate2(url);
}

void CHHCtrl::HandleScriptMessage(wxWebViewEvent& event) {
  if (m_closing) return;
  PageKey key;
  // Some back ends do not name the handler; the view has no other.
  const wxString& handler = event.GetMessageHandler();
  if ((!handler.empty() && handler != PageKeyHandlerName()) ||
      !ParsePageKeyMessage(plat::FromWx(event.GetString()), key))
    return;
  if (key.press) {
    wxCommandEvent pressed(EVT_HHCTRL_PAGE_PRESSED, GetId());
    pressed.SetEventObject(this);
    ProcessWindowEvent(pressed);
    return;
  }
  wxCommandEvent out(EVT_HHCTRL_KEY, GetId());
  out.SetEventObject(this);
  if (!key.code.empty()) {
    const int wxKey = WxKeyOfDomCode(key.code);
    if (wxKey == 0) return;
    out.SetInt(wxKey);
    out.SetExtraLong((key.ctrl ? wxMOD_CONTROL : 0) | (key.alt ? wxMOD_ALT : 0) | (key.shift ? wxMOD_SHIFT : 0));
  } else {
    out.SetInt(key.left ? WXK_LEFT : WXK_RIGHT);
    out.SetExtraLong(wxMOD_ALT | (key.shift ? wxMOD_SHIFT : 0));
  }
  ProcessWindowEvent(out);
}

void CHHCtrl::OnDocumentComplete(const std::string& url) { (void)url; }

void CHHCtrl::OnTitleChange(const std::string& title) { (void)title; }

void CHHCtrl::OnNewWindow2(const std::string& url, bool* cancel) {
  (void)url;
  *cancel = false;
}

void CHHCtrl::DocumentComplete(const std::string& url) {
  if (m_closing) return;
  CallScope running(this);
  OnDocumentComplete(url);
  PageSlots::Completion c = m_slots.BeginCompletion();
  if (c.applyScroll && m_browser) {
    char js[320];
    std::snprintf(js, sizeof js,
                  "(function(p){var s=document.scrollingElement||document.documentElement||document.body;"
                  "if(!s)return 0;s.scrollTop=p>0?Math.trunc(p):Math.trunc(s.scrollHeight*p*-1);return 1;})(%.17g)",
                  c.scroll);
    RunScript(js);
  }
  std::string message;
  if (c.tryMark && m_browser) {
    int result = GoToMark(c.mark, false, false);
    if (c.reportMark) message = PageSlots::MarkMessage(result);
  }
  if (!c.jump.empty() && m_browser) {
    FindTextInPage(c.jump, false, true);
    FindTextInPage(c.jump, false, true);
  }
  m_slots.EndCompletion();
  if (m_closing) return;  // closed while the placement waited for the page
  wxCommandEvent done(EVT_HHCTRL_DOCUMENT_COMPLETE, GetId());
  done.SetEventObject(this);
  done.SetString(plat::ToWx(url));
  ProcessWindowEvent(done);
  if (!message.empty()) ShowAutoHideMessage(message);
}

// ---- Scroll position --------------------------------------------------------------------

int CHHCtrl::GetScrollTop() {
  if (!m_browser || !m_hasDocument) return -1;
  std::string out;
  if (!RunScript(
          "document.body?Math.round((document.scrollingElement||document.documentElement||document.body).scrollTop):-1",
          &out))
    return -1;
  char* end = nullptr;
  long v = std::strtol(out.c_str(), &end, 10);
  return end == out.c_str() ? -1 : static_cast<int>(v);
}

int CHHCtrl::GetKnownScrollTop() {
  if (m_scrollAnswer.in) {
    if (m_scrollAnswer.ok) {
      char* end = nullptr;
      const long v = std::strtol(m_scrollAnswer.text.c_str(), &end, 10);
      if (end != m_scrollAnswer.text.c_str() && v >= 0) m_knownScrollTop = static_cast<int>(v);
    }
    m_scrollAnswer = Answer{};
    m_scrollAsked = false;
  }
  if (!m_scrollAsked && m_browser && m_hasDocument && !m_closing) {
    const std::uintptr_t id = ++m_lastScript;
    m_due[id] = &m_scrollAnswer;
    m_scrollQuestion = id;
    m_scrollAsked = true;
    wxLogNull quiet;
    m_browser->RunScriptAsync(Js("document.body?Math.round((document.scrollingElement||document.documentElement||"
                                 "document.body).scrollTop):-1"),
                              reinterpret_cast<void*>(id));
  }
  return m_knownScrollTop;
}

std::string CHHCtrl::GetKnownScriptAnswer(const std::string& js) {
  if (m_askedAnswer.in) {
    if (m_askedAnswer.ok) m_knownAnswer = std::move(m_askedAnswer.text);
    m_askedAnswer = Answer{};
    m_askedScript = false;
  }
  if (!m_askedScript && m_browser && m_hasDocument && !m_closing) {
    const std::uintptr_t id = ++m_lastScript;
    m_due[id] = &m_askedAnswer;
    m_askedQuestion = id;
    m_askedScript = true;
    wxLogNull quiet;
    m_browser->RunScriptAsync(plat::ToWx(js), reinterpret_cast<void*>(id));
  }
  return m_knownAnswer;
}

void CHHCtrl::SetScrollTop(int position) {
  RunAsync(
      "(function(p){var s=document.scrollingElement||document.documentElement||document.body;"
      "if(s)s.scrollTop=p>0?p:-p*s.scrollHeight;})(" +
      std::to_string(position) + ")");
}

// ---- Files, appearance, printing ------------------------------------------------------

std::string CHHCtrl::GetHistoryPageParam(std::string_view name, std::string_view pagePath) const {
  if (pagePath.empty()) return ::GetHistoryPageParam(name, UrlToFilePath(m_shownUrl));
  return ::GetHistoryPageParam(name, pagePath);
}

void CHHCtrl::SetLinkColors(COLORREF link, COLORREF activeLink) {
  m_linkColor = link;
  m_activeLinkColor = activeLink;
  std::string js;
  if (link != kNoColor)
    js += "document.linkColor='" + HexColor(link) + "';document.vlinkColor='" + HexColor(link) + "';";
  if (activeLink != kNoColor) js += "document.alinkColor='" + HexColor(activeLink) + "';";
  if (!js.empty()) RunAsync(js);
}

namespace {
std::string& PrintFile() {
  static std::string path;
  return path;
}
}  // namespace

void CHHCtrl::SetPrintFile(const std::string& path) { PrintFile() = path; }

void CHHCtrl::OnFilePrint() {
  if (!m_browser || !m_hasDocument) return;
  const WebViewModuleApi* api = WebViewModule::Get().Api();
  if (!PrintFile().empty()) {
    if (api && api->printToFile) api->printToFile(m_browser, PrintFile().c_str());
    return;
  }
  m_browser->Print();
}

void CHHCtrl::DisableDropTarget() {
  if (m_browser) m_browser->AddUserScript(DropGuardScript(), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
}

// ---- Page text --------------------------------------------------------------------------

WebPageText& CHHCtrl::Text() {
  if (!m_text) m_text = new WebPageText(this);
  return *m_text;
}

std::string CHHCtrl::GetSelectionText(bool asHtml, bool fromDocumentStart, bool dropQuestionMarks) {
  if (!m_browser) return "";
  CallScope running(this);
  Text().Reset();
  return ::GetSelectionText(Text(), asHtml, fromDocumentStart, dropQuestionMarks);
}

std::string CHHCtrl::MakeSelectionMark(std::string_view prefix, std::string& error, std::string* pageText) {
  error.clear();
  if (!m_browser) return "";
  CallScope running(this);
  wxBusyCursor wait;
  return ::MakeSelectionMark(Text(), prefix, error, pageText);
}

int CHHCtrl::GoToMark(std::string_view mark, bool strict, bool ignored) {
  (void)ignored;
  if (!m_browser) return 0;
  CallScope running(this);
  return ::GoToMark(Text(), mark, strict);
}

int CHHCtrl::FindMark(std::string_view mark, bool strict) {
  if (!m_browser) return 0;
  CallScope running(this);
  return ::FindMark(Text(), mark, strict);
}

bool CHHCtrl::FindTextInPage(std::string_view text, bool backwards, bool wholeWord) {
  if (!m_browser) return false;
  CallScope running(this);
  return ::FindTextInPage(Text(), text, backwards, wholeWord);
}

bool CHHCtrl::FindWordsInPage(const std::vector<std::string>& words, bool backwards, bool wholeWord) {
  if (!m_browser) return false;
  CallScope running(this);
  return ::FindWordsInPage(Text(), words, backwards, wholeWord);
}

// ---- Services ---------------------------------------------------------------------------

void CHHCtrl::SetHandedKeys(std::vector<std::pair<int, int>> keys) { HandedKeys() = std::move(keys); }

void CHHCtrl::SetUserBrowserLauncher(std::function<void(const std::string& url)> launcher) {
  g_browserLauncher = std::move(launcher);
}

std::string CHHCtrl::EventText(const wxCommandEvent& event) { return plat::FromWx(event.GetString()); }
