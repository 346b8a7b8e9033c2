// Fixtures of the plug-in service tests: scratch user-data and Temp folders, a form on a plain
// grid model with a recording view, a recording host, caught messages, definition and book
// files written from UTF-8 text, and request files for the executor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/lists/GridModel.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/PlugInFiles.h"
#include "research/ServiceForm.h"
#include "research/ServiceHost.h"
#include "tests/research/ResearchTestSupport.h"

namespace stest {

using rtest::H;

class RecordingView : public ServiceFormView {
 public:
  std::string mainText;
  bool mainShown = false;
  std::string title, tooltip, preview1, preview2;
  int waits = 0;
  std::string MainText() override { return mainText; }
  void ShowMainBox(bool show) override { mainShown = show; }
  void SetMainTitle(const std::string& t, const std::string& tip) override {
    title = t;
    tooltip = tip;
  }
  void SetPreviews(const std::string& a, const std::string& b) override {
    preview1 = a;
    preview2 = b;
  }
  void SetWaitCursor(bool on) override { waits += on ? 1 : 0; }
};

// Keeps a copy of every page it is asked to show (the page file is temporary).
class RecordingHost : public ServiceHost {
 public:
  struct Shown {
    std::string url, title, page;
  };
  std::vector<Shown> shown;
  std::string caption;
  int disclaimers = 0;
  void ShowPage(const std::string& url, const std::string& title) override {
    std::string page;
    plat::ReadFile(url.substr(0, url.find('#')), page);
    shown.push_back({url, title, page});
  }
  std::string Caption() override { return caption; }
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowCalendarDisclaimer() override { ++disclaimers; }
};

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUser_ = g_UserDataFolder;
    savedTemp_ = g_TempFolder;
    g_UserDataFolder = plat::JoinPath(dir.Path(), "user");
    g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
    plat::MakeFolders(g_UserDataFolder);
    plat::MakeFolders(g_TempFolder);
    g_PlugInConfig.Clear();
    g_PlugInValuesPath.clear();
    previousHost_ = SetServiceHost(&host);
    previousHandler_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return kIdOk;
    });
    form.SetupGrid();
  }
  void TearDown() override {
    SetServiceHost(previousHost_);
    SetUserMessageHandler(previousHandler_);
    g_PlugInConfig.Clear();
    g_PlugInValuesPath.clear();
    g_UserDataFolder = savedUser_;
    g_TempFolder = savedTemp_;
  }

  // A file in the scratch folder from UTF-8 text (written as Windows-1255).
  std::string Write(std::string_view name, std::string_view utf8) { return dir.Write(name, H(utf8)); }
  std::string Load(std::string_view name, std::string_view utf8, bool* hasMenu = nullptr) {
    bool menu = false;
    return form.LoadPlugIn(Write(name, utf8), hasMenu ? hasMenu : &menu);
  }
  static std::string ReadAll(const std::string& path) {
    std::string s;
    plat::ReadFile(path, s);
    return s;
  }
  // The Temp folder's files whose names end so.
  std::vector<std::string> TempFiles(std::string_view ending) const {
    std::vector<std::string> names;
    for (const plat::FolderEntry& e : plat::ListFolder(g_TempFolder))
      if (e.name.size() >= ending.size() && e.name.compare(e.name.size() - ending.size(), ending.size(), ending) == 0)
        names.push_back(e.name);
    return names;
  }

  rtest::Scratch dir{"services"};
  GridModel grid;
  RecordingView view;
  ServiceForm form{grid, view};
  RecordingHost host;
  std::vector<std::string> messages;

 private:
  std::string savedUser_, savedTemp_;
  ServiceHost* previousHost_ = nullptr;
  UserMessageHandler previousHandler_;
};

inline int CountOf(const std::string& text, std::string_view part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

}  // namespace stest
