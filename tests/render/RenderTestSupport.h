// A rendered sample library: the library fixture written into a temporary folder, loaded into
// the book table, with the temporary and user-data folders of the renderer pointed into it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/config/AppGlobals.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = WriteSampleLibrary(tmp.Path());
    LoadLibrary();
    g_TempFolder = plat::JoinPath(tmp.Path(), "Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    g_UserDataFolder = lib.userData;
    g_CommentPicsFolder = plat::JoinPath(lib.userData, "UserPics");
    g_ProgramFolder = lib.program;
    g_LnkMode = 0;
    g_SiteExportMode = false;
    g_SitePartMode = 0;
    g_ExportingBookHtml = 0;
    g_MarkedWordCount = 0;
    g_PageOpenKind = 0;
    g_PageState.Reset();
  }
  void TearDown() override {
    g_LnkMode = 0;
    g_SiteExportMode = false;
    g_SitePartMode = 0;
  }

  void LoadLibrary() { ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders())); }

  // Renders the book and returns its page ("" when nothing was written).
  std::string Render(int uniqueId, const char* anchor = nullptr) {
    BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
    EXPECT_NE(book, nullptr) << uniqueId;
    return RenderInfo(book, anchor);
  }
  std::string RenderInfo(BookInfo* book, const char* anchor = nullptr) {
    std::string shown;
    if (!RenderBook(shown, book, anchor, -1, -1, 0) || shown.empty()) return {};
    return ReadBytes(shown);
  }

  TempFolder tmp;
  SampleLibrary lib;
};

// Asserts that the parts occur in the text in this order; returns the position after the last.
inline ::testing::AssertionResult InOrder(const std::string& text, std::initializer_list<std::string> parts) {
  std::size_t at = 0;
  for (const std::string& p : parts) {
    std::size_t found = text.find(p, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing (in order) after " << at << ": " << cp1255::ToUtf8(p);
    at = found + p.size();
  }
  return ::testing::AssertionSuccess();
}

inline int CountOf(const std::string& text, std::string_view part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}
