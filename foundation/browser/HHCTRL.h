// The browser view: the window every page of the program is read in. A wxWebView (WebKitGTK
// here, from the program's web-view module: foundation/browser/WebViewModuleUi.h) inside a
// panel of ours, made when the view first shows a page. It loads pages, turns clicks on in-page command links (URLs
// ending in '!') into text commands that the main window takes from its timer, refuses links
// to local files that cannot be read, places the reader at a remembered place when the next
// document has finished loading, and reads and sets the page's text and selection through a
// small script layer put into every page.
//
// All text crossing this interface is Windows-1255; URLs are in the program's form (see
// foundation/browser/PageCommand.h).
//
// The script calls (RunScript) are synchronous: they run a nested event loop until the page
// answers. Keep them out of paint handlers and out of timers that run every few
// milliseconds; IsLoadDone and TakeCommand run no script and are made for such timers.
// Anything may happen inside that loop, a second script call of the same view or the close
// of its tab among them: every call gets its own answer, and a view is destroyed through
// DestroyWhenUnused, which waits until no call of it is running and no answer is due.
#pragma once

#include <wx/event.h>
#include <wx/panel.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/browser/PageCommand.h"
#include "foundation/browser/PageSlots.h"
#include "foundation/draw/Color.h"

class wxWebView;
class wxWebViewEvent;
class TabPage;
class WebPageText;

// Where a view records the navigations it lets through: the history of the tab that owns it.
class TabVisitLog {
 public:
  virtual ~TabVisitLog() = default;
  // Records a visit of location (program's form); returns whether it was recorded.
  virtual bool AddVisit(const std::string& location, TabPage* page) = 0;
};

// Events a view sends to its parents (wxCommandEvent: they travel up the window chain).
// The title of the shown page changed; GetString() holds it.
wxDECLARE_EVENT(EVT_HHCTRL_TITLE_CHANGED, wxCommandEvent);
// The page asks for a new window for a local page; GetString() holds the URL. A handler that
// takes it (does not Skip) opens it, for example in a new tab; when nobody takes it the view
// shows the page itself. Web pages asked for this way open in the user's browser instead.
wxDECLARE_EVENT(EVT_HHCTRL_NEW_WINDOW, wxCommandEvent);
// A document finished loading and its pending placement has been applied.
wxDECLARE_EVENT(EVT_HHCTRL_DOCUMENT_COMPLETE, wxCommandEvent);
// A key pressed in the page that the browser would have used for itself (Alt+Left and
// Alt+Right) or one of the keys set with CHHCtrl::SetHandedKeys: GetInt() holds the wx key
// code, GetExtraLong() the wx modifiers. The page does nothing with it; the window that owns
// the keys does.
wxDECLARE_EVENT(EVT_HHCTRL_KEY, wxCommandEvent);
// A mouse button was pressed in the page.
wxDECLARE_EVENT(EVT_HHCTRL_PAGE_PRESSED, wxCommandEvent);

class CHHCtrl : public wxPanel {
 public:
  CHHCtrl();
  ~CHHCtrl() override;

  // ---- Creation
  // Creates the panel in rect (-1 values: default); its web view is made when first needed
  // (the first page shown, or GetBrowser), so that no browser engine is started for a view
  // that never shows a page. toolbarButtons, home and buttonTexts are accepted for the
  // callers' sake; the view has no toolbar. False when the panel cannot be made; a web view
  // that cannot be made leaves a diagnostic trace and an empty panel.
  bool Create(wxWindow* parent, const wxRect& rect, int toolbarButtons = 0, const char* home = nullptr,
              bool buttonTexts = true);
  // Create with the default rectangle and no border.
  bool CreateDefault(wxWindow* parent, int ignored = -1, int toolbarButtons = 0, const char* home = nullptr,
                     bool buttonTexts = true);
  // The web view, made now if it was not yet; null when it cannot be made.
  wxWebView* GetBrowser() {
    EnsureBrowser();
    return m_browser;
  }
  // Whether the web view has been made.
  bool HasBrowser() const { return m_browser != nullptr; }

  // ---- End of life
  // Destroys the view now when none of its script calls is running and no answer of a script
  // it sent is due; otherwise hides it, lets its running calls return without an answer, and
  // destroys it once the last answer is in (the web view writes each answer into itself, so
  // neither may go before). Closing views report no more navigations or completed documents.
  void DestroyWhenUnused();
  bool IsClosing() const { return m_closing; }
  // True once the view or the window that holds it is on its way out.
  bool WindowGoing() const;

  // Runs a script in the page and waits for its answer (the script's value as text); false
  // when it fails, when there is no web view, or when the view is closing.
  bool RunScript(const std::string& js, std::string* out = nullptr);

  // ---- Owner links (the tab strip sets them)
  void SetTabPage(TabPage* page) { m_tabPage = page; }
  TabPage* GetTabPage() const { return m_tabPage; }
  void SetTabHistory(TabVisitLog* history) { m_history = history; }
  TabVisitLog* GetTabHistory() const { return m_history; }
  // Records that the file at copyPath is a copy of origin (history copies): in-page commands
  // of the copy are accepted only when origin is one of the program's own pages.
  void NoteHistoryCopy(std::string_view copyPath, std::string_view origin);

  // ---- Navigation
  // Shows url (a URL or a local path, optionally with "#anchor"). The page already shown,
  // asked for again without an anchor, is not reloaded: the view scrolls to the top and the
  // visit is recorded.
  void Navigate2(std::string_view url);
  // Reloads the page shown; asked for while a load runs, once that load has ended.
  void Refresh();
  // The "already shown" check of Navigate2, with its effect.
  bool RefreshIfCurrent(std::string_view url);
  // The URL of the page shown; empty before the first page.
  std::string GetLocationURL() const { return m_shownUrl; }
  // The URL last given to Navigate2 (after the already-shown check).
  const std::string& GetLastURL() const { return m_lastUrl; }
  // The title of the page shown.
  std::string GetTitle() const;

  // ---- Scroll position
  // The document's scrollTop; -1 when there is no document.
  int GetScrollTop();
  // The scrollTop last reported by the page, without waiting: each call asks the page again
  // in the background (one question at a time) and a later call sees the answer. 0 before
  // the first answer. For readers that must not spin an event loop (a timer's tick).
  int GetKnownScrollTop();
  // The answer of a script asked the same way: each call sends js again once the previous
  // answer is in, and returns the last answer of the page shown now (empty before the first,
  // and again when another page loads). Windows-1255, as RunScript's.
  std::string GetKnownScriptAnswer(const std::string& js);
  // A positive position is the scrollTop; zero or negative sets -position x scrollHeight.
  void SetScrollTop(int position);
  void ScrollToTop() { SetScrollTop(0); }

  // ---- Placement when the next document completes
  // A scroll position (> 0 pixels, < 0 a fraction of the height), for 20 seconds.
  void SetPendingScroll(double position) { m_slots.SetPendingScroll(position); }
  // A location mark, tried on the next two completed documents within 10 seconds; a failure
  // on the first is told with ShowAutoHideMessage. An empty mark clears it.
  void SetPendingLocation(std::string_view mark) { m_slots.SetPendingLocation(std::string(mark)); }
  // A text to find (as a whole word) and select in the next completed document.
  void SetJumpAnchor(std::string_view text) { m_slots.SetJumpAnchor(std::string(text)); }

  // ---- Loading
  void StartLoadWait() { m_slots.StartLoadWait(); }
  // True when the page has loaded, or the timeout passed (under 100: seconds, else ms).
  bool IsLoadDone(int timeout) const { return m_slots.IsLoadDone(timeout); }

  // ---- In-page commands
  // The pending command, emptied.
  std::string TakeCommand() { return m_slots.TakeCommand(); }
  // How many command links this view refused: their page, or a frame inside the page, is not
  // one of the program's own.
  int RefusedCommands() const { return m_refusedCommands; }

  // ---- Files
  bool CanOpenLocalFile(std::string_view path) const { return ::CanOpenLocalFile(path, m_shownUrl); }
  std::string GetCurrentFilePath(bool resolveHistory) const { return CurrentFilePath(m_shownUrl, resolveHistory); }
  // A parameter line of a history copy; an empty pagePath means the page shown.
  std::string GetHistoryPageParam(std::string_view name, std::string_view pagePath = {}) const;

  // ---- Appearance and printing
  // Link colours ("#RRGGBB") of the document loaded now; later documents keep their own.
  // A colour of -1 is left as the page has it.
  void SetLinkColors(COLORREF link, COLORREF activeLink);
  void SetPageLinkColors(COLORREF link, COLORREF activeLink) { SetLinkColors(link, activeLink); }
  COLORREF GetLinkColor() const { return m_linkColor; }
  COLORREF GetActiveLinkColor() const { return m_activeLinkColor; }
  // Prints the document (the print dialog) when one is loaded; with a print file set, into
  // that PDF file without a dialog.
  void OnFilePrint();
  // The PDF file that prints go into in place of the print dialog (empty: the dialog). For a
  // print without the user, such as a test's.
  static void SetPrintFile(const std::string& path);
  // Files dropped on the view are not opened (set up by Create for every page).
  void DisableDropTarget();

  // ---- Page text, selection and location marks
  std::string GetSelectionText(bool asHtml, bool fromDocumentStart, bool dropQuestionMarks);
  // The mark of the selection (see foundation/browser/PageMarks.h); empty with a message in error on
  // failure. Shows the wait cursor.
  std::string MakeSelectionMark(std::string_view prefix, std::string& error, std::string* pageText);
  // 0 not found, 1 found, 2 found inexactly.
  int GoToMark(std::string_view mark, bool strict = false, bool ignored = false);
  int FindMark(std::string_view mark, bool strict);
  bool FindTextInPage(std::string_view text, bool backwards, bool wholeWord);
  bool FindWordsInPage(const std::vector<std::string>& words, bool backwards, bool wholeWord);

  // ---- Services
  // How web pages asked for in a new window are opened (default: the user's browser).
  static void SetUserBrowserLauncher(std::function<void(const std::string& url)> launcher);
  // The keys (wx key code, wx modifiers) that the pages made from now on hand to the window
  // that owns them (EVT_HHCTRL_KEY) instead of using them, unless the focus is in a field of
  // the page: letters, digits, F1-F12, Escape, Enter, Home, End and the arrows.
  static void SetHandedKeys(std::vector<std::pair<int, int>> keys);
  // The text of one of this view's events (Windows-1255).
  static std::string EventText(const wxCommandEvent& event);

 protected:
  // Hooks, in the order the browser reports a page. url is in the program's form.
  // A navigation is about to happen; set *cancel to stop it. The default captures in-page
  // commands, refuses unreadable local files and media links the player takes, and records
  // accepted navigations in the tab's history.
  virtual void OnBeforeNavigate2(const std::string& url, bool* cancel);
  // A navigation committed: a URL with "#HtmpReportNum" becomes the pending command.
  virtual void OnNavigateComplete2(const std::string& url);
  // A document completed, before its placement is applied.
  virtual void OnDocumentComplete(const std::string& url);
  virtual void OnTitleChange(const std::string& title);
  // A new window is asked for; set *cancel to drop the request.
  virtual void OnNewWindow2(const std::string& url, bool* cancel);

  // Applies the pending placement after a completed document.
  void DocumentComplete(const std::string& url);

 private:
  // Makes the web view (once); false when it cannot be made.
  bool EnsureBrowser();
  bool MakeBrowser();
  void HandleNavigating(wxWebViewEvent& event);
  void HandleNavigated(wxWebViewEvent& event);
  void HandleLoaded(wxWebViewEvent& event);
  void HandleError(wxWebViewEvent& event);
  // A page has loaded: a Refresh that waited for it runs next (true then).
  bool RefreshAfterLoad();
  void HandleTitle(wxWebViewEvent& event);
  void HandleNewWindow(wxWebViewEvent& event);
  void HandleScriptMessage(wxWebViewEvent& event);
  void RunAsync(const std::string& script);
  void HandleScriptResult(wxWebViewEvent& event);
  // Destroys a closing view once nothing of it is running or due (after the current event).
  void DestroyIfUnused();
  // Marks a call of the view as running for the life of the object.
  class CallScope;
  // A script sent and not yet answered: where its answer goes (null: nobody waits for it).
  struct Answer {
    bool in = false;
    bool ok = false;
    std::string text;
  };
  bool TakeProgramLoad(const std::string& browserUrl);
  bool IsStartPage(const std::string& url) const;
  bool CommandAccepted(const std::string& url) const;
  // Whether the page shown holds a frame whose document is not one of the program's pages.
  bool HoldsOutsideFrame() const;
  WebPageText& Text();

  wxWebView* m_browser = nullptr;
  bool m_browserFailed = false;  // the web view could not be made: not tried again
  // Making the web view starts the engine, and the event loop runs meanwhile: a page asked for
  // then is shown once the view is made.
  bool m_makingBrowser = false;
  std::string m_urlAfterMaking;
  TabPage* m_tabPage = nullptr;
  TabVisitLog* m_history = nullptr;
  std::string m_lastUrl;
  std::string m_shownUrl;                  // the committed page (program's form)
  std::deque<std::string> m_programLoads;  // decoded URLs Navigate2 and Refresh asked for
  bool m_inProgramLoad = false;            // the navigation being judged is one the program asked for
  bool m_reloading = false;
  bool m_loadRunning = false;       // a page is being loaded (asked for, or begun by the view)
  bool m_refreshAfterLoad = false;  // a Refresh came while a load ran: reload once it has loaded
  bool m_errorPageDue = false;      // a load failed: the next page loaded is the error page
  bool m_loadFailed = false;        // the page shown is the error page of a failed load
  bool m_hasDocument = false;
  PageSlots m_slots;
  CommandGate m_gate;
  int m_refusedCommands = 0;
  COLORREF m_linkColor = kNoColor;
  COLORREF m_activeLinkColor = kNoColor;
  WebPageText* m_text = nullptr;
  std::map<std::uintptr_t, Answer*> m_due;  // scripts sent, by the number given with them
  std::uintptr_t m_lastScript = 0;
  Answer m_scrollAnswer;  // the background scroll question's answer
  bool m_scrollAsked = false;
  std::uintptr_t m_scrollQuestion = 0;
  int m_knownScrollTop = 0;
  Answer m_askedAnswer;  // the background script question's answer
  bool m_askedScript = false;
  std::uintptr_t m_askedQuestion = 0;
  std::string m_knownAnswer;
  int m_running = 0;  // calls of this view on the stack
  bool m_closing = false;
  bool m_destroyQueued = false;
};
