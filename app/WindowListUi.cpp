#include "app/WindowListUi.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <algorithm>

#include "platform/Files.h"

namespace {

// Tabs and line ends in a label would break its line.
std::string Field(const wxString& text) {
  std::string out = text.ToStdString(wxConvUTF8);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return out;
}

// A client-area rectangle on the screen (a right-to-left window maps its corners mirrored).
wxRect OnScreen(const wxWindow& w, const wxRect& client) {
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
    if (!tree.GetBoundingRect(item, r, true) || !shown.Intersects(r)) continue;
    out += "item\t" + std::to_string(tree.GetId()) + "\t" + Rect(OnScreen(tree, r)) + "\t" +
           Field(tree.GetItemText(item)) + "\n";
  }
}

void DescribeWindow(const wxWindow& w, std::string& out) {
  if (!w.IsShownOnScreen()) return;
  out += "window\t" + std::to_string(w.GetId()) + "\t" + Field(w.GetClassInfo()->GetClassName()) + "\t" +
         Rect(OnScreen(w, wxRect(wxPoint(0, 0), w.GetClientSize()))) + "\t" + Field(w.GetLabel()) + "\n";
  if (const auto* tree = dynamic_cast<const wxTreeCtrl*>(&w)) DescribeTree(*tree, out);
  for (const wxWindow* child : w.GetChildren())
    if (!child->IsTopLevel()) DescribeWindow(*child, out);
}

}  // namespace

std::string WindowList::Describe() {
  std::string out;
  for (const wxWindow* top : wxTopLevelWindows) DescribeWindow(*top, out);
  return out;
}

void WindowList::StartIfAsked() {
  m_path = plat::PathFromEnvironment("DI7_WINDOW_LIST");
  if (m_path.empty()) return;
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Write(); });
  m_timer.Start(200);
}

void WindowList::Write() {
  std::string list = Describe();
  if (list == m_written) return;
  if (plat::WriteFileAtomic(m_path, list)) m_written = std::move(list);
}
