// The page-source edits on the program's windows: the page view of the active pane, the line
// editor run modally, the link settings window and the main window's caption.
#pragma once

#include <functional>
#include <string>

#include "bibletools/PageSourceEdit.h"

class CHHCtrl;
class LinkSettingsDlg;
class wxWindow;

// What the main window lends the edits.
struct PageEditWindow {
  std::function<wxWindow*()> window;               // the main window: caption, dialogs' parent
  std::function<CHHCtrl*()> activeView;            // the active pane's current page
  std::function<BookInfo*(int pane)> book;         // a pane's shown book; -1: the active pane
  std::function<void()> refreshActivePage;         // again at its scroll position
  std::function<LinkSettingsDlg*()> linkSettings;  // the window kept for the run
};

// The edits as the main window's keys, button and page links call them.
struct PageEditActions {
  std::function<void(int mode)> onlineReplace;                         // Ctrl+E 0, Ctrl+X 1
  std::function<void()> markLinkBlock;                                 // F2, "Lnk", "Add link"
  std::function<bool(const std::string& command, int pane)> editLine;  // "edlin_<n>"
};

PageEditActions MakePageEditActions(PageEditWindow window, ToolHost& tools);
