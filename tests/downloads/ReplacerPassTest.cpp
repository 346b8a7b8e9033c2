// The final Replacer pass of a converted book, with the Replacer the project builds: the command
// file, the called script found in the same scripts folder, the figures patched after it, and
// the refusals and failures that leave the converter's book as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "downloads/PageConverter.h"
#include "downloads/ReplacerPass.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"
#include "tests/replacer/engine/EngineTestSupport.h"

namespace {

using replacer::test::Act;

struct ReplacerPass : ::testing::Test {
  TempFolder tmp;
  DownloadsBookRecord book;
  DownloadsSubRecord sub;
  ConversionSettings settings;
  std::string savedXdg;
  bool hadXdg = false;
  void SetUp() override {
    // Replacer keeps its per-user folder under the test's folder.
    if (const char* x = std::getenv("XDG_DATA_HOME")) {
      hadXdg = true;
      savedXdg = x;
    }
    ::setenv("XDG_DATA_HOME", plat::ToSystemPath(tmp.Sub("xdg")).c_str(), 1);
    book.BookName = "book";
    sub.Book = &book;
    sub.Convertor = "General";
    sub.Utf8Covertion = 0;
    sub.RelevantTextStart = {{"<main>", 0}};
    sub.RelevantTextEnd = {{"</main>", 0}};
    settings.programFolder = tmp.Sub("program");
    settings.tempFolder = tmp.Sub("temp");
    plat::MakeFolders(settings.tempFolder);
    plat::MakeFolders(tmp.Sub("Books"));
    settings.replacerExecutable = REPLACER_EXE;
    WriteScript("second.rep", {Act(replacer::kOpReplace).Old("page").New("PAGE")});
    WriteScript("final.rep", {Act(replacer::kOpReplace).Old("n$D").New("n[$D]"),
                              Act(replacer::kOpWrap, replacer::kScopeLineByLine).Old("<").New(">"),
                              Act(replacer::kOpCallScript).Old("second")});
    sub.FinlizeReplacerScript = "final.rep";
    sub.PageFiles = {Page("1.htm", "<main>page n12\r\nline n3</main>"), Page("2.htm", "none")};
  }
  void TearDown() override {
    if (hadXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }
  std::string ScriptsFolder() const { return tmp.Sub("program/DownloadsManager/Replacer/Scripts"); }
  void WriteScript(const std::string& name, const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& l : lines) body += l + "\r\n";
    WriteBytes(plat::JoinPath(ScriptsFolder(), name), body);
  }
  std::string Page(const std::string& name, std::string_view bytes) {
    std::string path = tmp.Sub("pages/" + name);
    WriteBytes(path, bytes);
    return path;
  }
  std::string BookPath() const { return tmp.Sub("Books/book.txt"); }
  // The temporary folder holds nothing after a pass.
  bool TempFolderEmpty() const { return plat::ListFolder(settings.tempFolder).empty(); }
  std::string Header(const std::string& text) const { return text.substr(0, text.find("\r\n")); }
};

TEST_F(ReplacerPass, TheFinalScriptAndTheScriptItCallsThenTheFigures) {
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings)) << error;
  const std::string text = ReadBytes(BookPath());
  EXPECT_NE(Header(text).find("&Quality=1000&Quantity=0500"), std::string::npos) << text;
  // Every line wrapped (also the empty one after the last line end), the numbers bracketed by
  // the final script and "page" replaced by the script it calls.
  const std::string tail = "<>\r\n<PAGE n[12]>\r\n<line n[3]>\r\n<>\r\n<>";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ReplacerPass, TheCommandFile) {
  // A stand-in that copies the command file and the mode of its folder before it ends.
  const std::string copy = tmp.Sub("copy.txt");
  const std::string standIn = tmp.Sub("stand-in.sh");
  WriteBytes(standIn, "#!/bin/sh\ncp \"$1\" '" + plat::ToSystemPath(copy) + "'\nstat -c %a \"$(dirname \"$1\")\" > '" +
                          plat::ToSystemPath(copy) + ".mode'\n");
  ::chmod(plat::ToSystemPath(standIn).c_str(), 0755);
  settings.replacerExecutable = standIn;
  std::string error;
  WriteBytes(BookPath(), "x");
  ASSERT_TRUE(RunReplacerScript(settings, "final.rep", BookPath(), BookPath(), error)) << error;
  const std::string scripts = plat::ResolveCase(ScriptsFolder());
  EXPECT_EQ(ReadBytes(copy), "hide\r\nload " + scripts + "/final.rep\r\nload " + BookPath() + "\r\nreplace\r\nsave " +
                                 BookPath() + "\r\nexit\r\n");
  EXPECT_EQ(ReadBytes(copy + ".mode"), "700\n");
  EXPECT_TRUE(TempFolderEmpty());

  // Without final replacements nothing is written and nothing starts.
  plat::RemoveFile(copy);
  settings.noFinalReplacements = true;
  ASSERT_TRUE(RunReplacerScript(settings, "final.rep", BookPath(), BookPath(), error));
  EXPECT_FALSE(plat::PathExists(copy));
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ReplacerPass, RefusedNamesAndPaths) {
  WriteBytes(tmp.Sub("x.rep"), "");
  const std::string good = BookPath();
  struct Case {
    std::string script;
    std::string book;
    std::string error;
  } cases[] = {
      {"../x.rep", good, "ERROR: illegal script name '../x.rep'!"},
      {tmp.Sub("x.rep"), good, "ERROR: illegal script name '" + tmp.Sub("x.rep") + "'!"},
      {"a/b.rep", good, "ERROR: illegal script name 'a/b.rep'!"},
      {"x.txt", good, "ERROR: illegal script name 'x.txt'!"},
      {"x.REP", good, "ERROR: illegal script name 'x.REP'!"},
      {"missing.rep", good, "ERROR: missing script file '" + plat::ResolveCase(ScriptsFolder()) + "/missing.rep'!"},
      {"final.rep", tmp.Sub("a.report/b.txt"),
       "ERROR: illegal book path for Replacer '" + tmp.Sub("a.report/b.txt") + "'!"},
      {"final.rep", tmp.Sub("a / b.txt"), "ERROR: Replacer cannot be given the path '" + tmp.Sub("a / b.txt") + "'!"},
      {"final.rep", tmp.Path() + "/a\\b.txt", "ERROR: illegal book path for Replacer '" + tmp.Path() + "/a\\b.txt'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " " + c.book);
    WriteBytes(c.book, "<main>kept</main>");
    sub.FinlizeReplacerScript = c.script;
    sub.PageFiles = {Page("1.htm", "<main>kept n1</main>")};
    std::string error;
    EXPECT_FALSE(ConvertGeneral(&sub, error, tmp.Path(), c.book, settings));
    EXPECT_EQ(error, c.error);
    // The book keeps what the converter wrote, with its figures.
    const std::string text = ReadBytes(c.book);
    EXPECT_NE(text.find("kept n1"), std::string::npos) << text;
    EXPECT_NE(Header(text).find("&Quality=1000&Quantity=1000"), std::string::npos) << text;
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(ReplacerPass, FailuresOfTheProgram) {
  // A book that Replacer cannot write: its status and its message.
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings)) << error;
  ASSERT_TRUE(plat::SetReadOnly(BookPath(), true));
  const std::string before = ReadBytes(BookPath());
  EXPECT_FALSE(RunReplacerScript(settings, "final.rep", BookPath(), BookPath(), error));
  EXPECT_EQ(error.rfind("ERROR: Replacer failed on '" + BookPath() + "' (exit status 1)! ", 0), 0u) << error;
  EXPECT_NE(error.find(BookPath()), error.rfind(BookPath())) << error;  // Replacer's own message names it too
  EXPECT_EQ(ReadBytes(BookPath()), before);
  plat::SetReadOnly(BookPath(), false);
  EXPECT_TRUE(TempFolderEmpty());

  // A program that never ends is ended at the limit.
  const std::string standIn = tmp.Sub("sleeper.sh");
  WriteBytes(standIn, "#!/bin/sh\nexec sleep 60\n");
  ::chmod(plat::ToSystemPath(standIn).c_str(), 0755);
  settings.replacerExecutable = standIn;
  settings.replacerTimeoutSeconds = 1;
  EXPECT_FALSE(RunReplacerScript(settings, "final.rep", BookPath(), BookPath(), error));
  EXPECT_EQ(error, "ERROR: Replacer did not end within 1 seconds on '" + BookPath() + "' and was stopped!");
  EXPECT_TRUE(TempFolderEmpty());

  // A missing program.
  settings.replacerExecutable = tmp.Sub("no/Replacer");
  EXPECT_FALSE(RunReplacerScript(settings, "final.rep", BookPath(), BookPath(), error));
  EXPECT_EQ(error, "ERROR: fail to start Replacer '" + tmp.Sub("no/Replacer") + "'!");
  EXPECT_EQ(ReadBytes(BookPath()), before);
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ReplacerPass, OpeningReplacerOnABook) {
  const std::string copy = tmp.Sub("copy.txt");
  const std::string standIn = tmp.Sub("stand-in.sh");
  WriteBytes(standIn, "#!/bin/sh\ncp \"$1\" '" + plat::ToSystemPath(copy) + "'\n");
  ::chmod(plat::ToSystemPath(standIn).c_str(), 0755);
  settings.replacerExecutable = standIn;
  WriteBytes(BookPath(), "x");
  std::string error;
  auto child = OpenReplacerOnBook(settings, "new.rep", BookPath(), error);
  ASSERT_TRUE(child) << error;
  ASSERT_TRUE(child->Wait(plat::kWaitForever));
  const std::string script = plat::ResolveCase(ScriptsFolder()) + "/new.rep";
  EXPECT_EQ(ReadBytes(copy), "load " + script + "\r\nload " + BookPath() + "\r\n");
  // A script that did not exist is made empty.
  EXPECT_TRUE(plat::FileExists(script));
  EXPECT_EQ(ReadBytes(script), "");
  EXPECT_FALSE(OpenReplacerOnBook(settings, "../new.rep", BookPath(), error));
  EXPECT_EQ(error, "ERROR: illegal script name '../new.rep'!");
}

}  // namespace
