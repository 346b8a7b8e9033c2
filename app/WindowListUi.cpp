/*
 * Writes a plain text picture of the program's windows to a file named by an environment variable,
 * refreshed by a timer. Each pass walks the shown windows from the top-level ones down and adds a
 * tab-separated line for each window, visible tree item, page element found by a query, and the
 * focused window. Positions are in screen coordinates. The file is written only when the text
 * differs from the last one written.
 */
#include "app/WindowListUi.h"

#include <wx/app.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/browser/HHCTRL.h"
#include "platform/Files.h"

namespace {

// Tabs and line ends in a label would break its line.
std::string Field(const wxString& text) {
  // Replacing them with spaces keeps one record to a line and the number of fields fixed.
  std::string out = text.ToStdString(wxConvUTF8);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}

// A client-area rectangle on the screen (a right-to-left window maps its corners mirrored).
wxRect OnScreen(const wxWindow& w, const wxRect& client) {
  // Taking the smaller and larger coordinate of the two corners keeps width and height positive
  // when mirroring swaps left and right.
  const wxPoint a = w.ClientToScreen(client.GetTopLeft()), b = w.ClientToScreen(client.GetBottomRight());
  return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

std::string Rect(const wxRect& r) {
  return std::to_string(r.x) + "\t" + std::to_string(r.y) + "\t" + std::to_string(r.width) + "\t" +
         std::to_string(r.height);
}

void DescribeTree(const wxTreeCtrl& tree, std::string& out) {
  const wxRect shown(wxPoint(0, 0), tree.GetClientSize());
  for (wxTreeItemId item = tree.GetFirstVisibleItem(); item.IsOk(); item = tree.GetNextVisible(item)) {
    wxRect r;
    // Items without a rectangle, or scrolled wholly out of the client area, are left out.
    if (!tree.GetBoundingRect(item, r, true) || !shown.Intersects(r)) continue;
    out += "item\t" + std::to_string(tree.GetId()) + "\t" + Rect(OnScreen(tree, r)) + "\t" +
           Field(tree.GetItemText(item)) + "\n";
  }
}

// A text as a JavaScript string literal of ASCII characters alone, so that it passes any code
// page unchanged.
std::string JsString(const wxString& text) {
  // Quotes, backslashes and control characters are escaped too, so a query cannot end the literal
  // early.
  std::string out = "\"";
  for (wxUniChar c : text) {
    const unsigned v = c.GetValue();
    if (v >= 0x20 && v < 0x7F && v != '"' && v != '\\') {
      out += static_cast<char>(v);
    } else {
      char buf[16];
      if (v > 0xFFFF) {
        const unsigned u = v - 0x10000;
        std::snprintf(buf, sizeof buf, "\\u%04X\\u%04X", 0xD800 + (u >> 10), 0xDC00 + (u & 0x3FF));
      } else {
        std::snprintf(buf, sizeof buf, "\\u%04X", v);
      }
      out += buf;
    }
  }
  return out + "\"";
}

// The script that finds the queries in a page: a line "<index> <left> <top> <width> <height>"
// (viewport pixels) for each query that matches.
std::string FindScript(const std::vector<std::string>& queries) {
  std::string list;
  for (const std::string& q : queries) list += (list.empty() ? "" : ",") + JsString(wxString::FromUTF8(q));
  // A query starting with "text:" finds the first text node that holds the rest and has a box, so
  // text split over several nodes is not found. Any other query is a CSS selector, of which the
  // first match counts. An invalid selector is caught, so the other queries still get their
  // answers.
  return "(function(qs){var out=[];for(var i=0;i<qs.length;i++){var q=qs[i],box=null;"
         "if(q.lastIndexOf('text:',0)===0){var t=q.substr(5),w=document.createTreeWalker(document.body,"
         "NodeFilter.SHOW_TEXT),n;while(!box&&(n=w.nextNode())){var k=n.data.indexOf(t);if(k<0)continue;"
         "var r=document.createRange();r.setStart(n,k);r.setEnd(n,k+t.length);box=r.getClientRects()[0]||null;}}"
         "else{var e=null;try{e=document.querySelector(q);}catch(x){}if(e)box=e.getClientRects()[0]||null;}"
         "if(box)out.push([i,Math.round(box.left),Math.round(box.top),Math.round(box.width),"
         "Math.round(box.height)].join(' '));}return out.join('\\n');})([" +
         list + "])";
}

// The elements of a view's page that the queries found, as the page last answered.
void DescribePage(CHHCtrl& view, const std::vector<std::string>& queries, std::string& out) {
  if (queries.empty() || !view.HasBrowser()) return;
  const std::string answer = view.GetKnownScriptAnswer(FindScript(queries));
  // The page reports viewport pixels, so the view's screen corner is added to each element's
  // position.
  const wxRect origin = OnScreen(view, wxRect(wxPoint(0, 0), view.GetClientSize()));
  for (std::size_t at = 0; at < answer.size();) {
    std::size_t end = answer.find('\n', at);
    if (end == std::string::npos) end = answer.size();
    int index = -1, x = 0, y = 0, w = 0, h = 0;
    // A line without five numbers, or with an index outside the queries, is skipped; this also
    // covers an answer that is not a list.
    if (std::sscanf(answer.substr(at, end - at).c_str(), "%d %d %d %d %d", &index, &x, &y, &w, &h) == 5 && index >= 0 &&
        static_cast<std::size_t>(index) < queries.size())
      out += "element\t" + std::to_string(view.GetId()) + "\t" + Rect(wxRect(origin.x + x, origin.y + y, w, h)) + "\t" +
             queries[index] + "\n";
    at = end + 1;
  }
}

void DescribeWindow(const wxWindow& w, const std::vector<std::string>& queries, std::string& out) {
  // A hidden window ends the walk here, so its children are not listed either.
  if (!w.IsShownOnScreen()) return;
  // A text field is listed with the text it holds.
  const auto* entry = dynamic_cast<const wxTextEntry*>(&w);
  out += "window\t" + std::to_string(w.GetId()) + "\t" + Field(w.GetClassInfo()->GetClassName()) + "\t" +
         Rect(OnScreen(w, wxRect(wxPoint(0, 0), w.GetClientSize()))) + "\t" +
         Field(entry ? entry->GetValue() : w.GetLabel()) + "\n";
  if (const auto* tree = dynamic_cast<const wxTreeCtrl*>(&w)) DescribeTree(*tree, out);
  if (auto* view = dynamic_cast<CHHCtrl*>(const_cast<wxWindow*>(&w))) DescribePage(*view, queries, out);
  // Top-level children such as dialogs are in wxTopLevelWindows already and would otherwise be
  // listed twice.
  for (const wxWindow* child : w.GetChildren())
    if (!child->IsTopLevel()) DescribeWindow(*child, queries, out);
}

}  // namespace

std::string WindowList::Describe(const std::vector<std::string>& queries) {
  std::string out;
  for (const wxWindow* top : wxTopLevelWindows) DescribeWindow(*top, queries, out);
  if (const wxWindow* focus = wxWindow::FindFocus())
    out += "focus\t" + std::to_string(focus->GetId()) + "\t" + Field(focus->GetClassInfo()->GetClassName()) + "\n";
  return out;
}

// Without a path the timer never starts and nothing is written.
void WindowList::StartIfAsked() {
  m_path = plat::PathFromEnvironment("DI7_WINDOW_LIST");
  if (m_path.empty()) return;
  if (const char* find = std::getenv("DI7_WINDOW_LIST_FIND")) {
    const std::string text = find;
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      // Queries are separated by line ends and empty lines are dropped: "a\n\nb" gives two
      // queries.
      if (end > at) m_queries.push_back(text.substr(at, end - at));
      at = end + 1;
    }
  }
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Write(); });
  // Repeats every 200 ms, so the file can trail the screen by about that long.
  m_timer.Start(200);
}

void WindowList::Write() {
  std::string list = Describe(m_queries);
  if (list == m_written) return;
  // The text is remembered only after a successful write, so a failed one is tried again at the
  // next tick.
  if (plat::WriteFileAtomic(m_path, list)) m_written = std::move(list);
}
