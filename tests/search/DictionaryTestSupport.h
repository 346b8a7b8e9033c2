// A scratch program folder for the dictionary's tests: g_ProgramFolder and g_TempFolder point
// into it, "Dictionaries" exists, and the messages shown are caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

inline std::string H(const char* utf8) { return cp1255::W(utf8); }

// The two folder globals belong to the whole process, so SetUp saves them before pointing them at
// the scratch folder and TearDown puts them back, which also undoes a change made by the test
// itself.
class DictionaryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/di7-dict-XXXXXX";
    // mkdtemp fills in the X's in place and creates the folder, so the pattern must be a writable
    // array and root_ can be taken from it only after the call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    savedProgram_ = g_ProgramFolder;
    savedTemp_ = g_TempFolder;
    g_ProgramFolder = root_;
    g_TempFolder = plat::JoinPath(root_, "Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(root_, "Dictionaries")));
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return static_cast<int>(kIdOk);
    });
  }
  void TearDown() override {
    // The handler holds this, so it has to go before the fixture is destroyed; a later message
    // would otherwise write into a dead messages_.
    SetUserMessageHandler({});
    g_ProgramFolder = savedProgram_;
    g_TempFolder = savedTemp_;
    testfs::RemoveTree(root_);
  }
  std::string DictPath(const std::string& name) const {
    return plat::JoinPath(plat::JoinPath(root_, "Dictionaries"), name);
  }
  void WriteDict(const std::string& name, const std::string& text) const {
    // A failed ASSERT here leaves WriteDict only; the test that called it goes on, already marked
    // as failed.
    ASSERT_TRUE(plat::WriteFileAtomic(DictPath(name), text));
  }
  std::string ReadDict(const std::string& name) const {
    std::string text;
    plat::ReadFile(DictPath(name), text);
    return text;
  }
  bool Shown(const std::string& message) const {
    for (const std::string& m : messages_)
      if (m.find(message) != std::string::npos) return true;
    return false;
  }

  std::string root_;
  std::string savedProgram_;
  std::string savedTemp_;
  std::vector<std::string> messages_;
};
