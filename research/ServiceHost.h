// What the plug-in services need of the main window: showing a page in the active pane, the
// window's caption, the page font and the calendar's notice. The main window installs its
// implementation; without one (tests, headless runs) pages are written but not shown and the
// caption goes nowhere.
#pragma once

#include <functional>
#include <string>

class ServiceHost {
 public:
  virtual ~ServiceHost() = default;
  // Shows url (a page file, maybe with "#anchor") in the active pane under that title.
  virtual void ShowPage(const std::string& url, const std::string& title) = 0;
  // The main window's whole caption (Windows-1255), read and set.
  virtual std::string Caption() { return {}; }
  virtual void SetCaption(const std::string& /*caption*/) {}
  // The face of the main text font of the pages.
  virtual std::string MainFontName() { return {}; }
  // The calendar's notice, shown before a calendar run.
  virtual void ShowCalendarDisclaimer() {}
};

// The installed host, null when headless.
ServiceHost* GlobalServiceHost();
// Installs the host (null removes it); returns the previous one.
ServiceHost* SetServiceHost(ServiceHost* host);

// The letter-skip plug-in's menu commands: (request path, command code, ServiceType). The
// panel writes the request and hands it here; without a handler the command does nothing.
using ServiceMenuHandler = std::function<void(const std::string& request, int code, int serviceType)>;
ServiceMenuHandler SetServiceMenuHandler(ServiceMenuHandler handler);
void RunServiceMenuCommand(const std::string& request, int code, int serviceType);
