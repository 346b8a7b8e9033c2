// Shell links and Internet shortcuts.
#include <gtest/gtest.h>

#include "LibraryFixtures.h"
#include "library/LinkFiles.h"
#include "platform/Files.h"

namespace {

TEST(ShellLink, TargetsAsWrittenBesideTheLinkAndInTheLibrary) {
  TempFolder tmp;
  std::string book = tmp.Sub("prog/Books/01_תנך/בראשית.txt");
  WriteBytes(book, "$ x\r\n");
  // The links lie in a sibling of the book's folder, so the relative path below has to climb one
  // level.
  std::string links = tmp.Sub("prog/Books/02_links");
  // A target that exists as written.
  std::string direct = plat::JoinPath(links, "direct.lnk");
  WriteBytes(direct, MakeShellLink(book));
  EXPECT_EQ(GetShellLinkTarget(direct), book);
  // A Windows path of another installation: found again below this library's Books folder.
  std::string moved = plat::JoinPath(links, "moved.lnk");
  // The file does not exist under this path. Only the part behind "books" is of use, and it must
  // match "Books" despite the case and the backslashes.
  WriteBytes(moved, MakeShellLink("C:\\Program Files\\x\\books\\" + H("01_תנך\\בראשית.txt")));
  EXPECT_EQ(GetShellLinkTarget(moved), book);
  // By the relative path beside the link.
  std::string relative = plat::JoinPath(links, "relative.lnk");
  // The stored target has no Books folder in it, which leaves only the relative path: from
  // 02_links up to Books and down to the book.
  WriteBytes(relative, MakeShellLink("D:\\gone\\x.txt", "..\\" + H("01_תנך\\בראשית.txt")));
  EXPECT_EQ(GetShellLinkTarget(relative), book);
  // A target found nowhere is given as written.
  std::string dangling = plat::JoinPath(links, "dangling.lnk");
  WriteBytes(dangling, MakeShellLink("D:\\gone\\x.txt"));
  // Even an unresolved target comes back with forward slashes.
  EXPECT_EQ(GetShellLinkTarget(dangling), "D:/gone/x.txt");
  // Not shell links.
  std::string text = plat::JoinPath(links, "text.lnk");
  WriteBytes(text, "just text, not a link");
  // A file that is not a link and a file that is missing give the same empty result.
  EXPECT_EQ(GetShellLinkTarget(text), "");
  EXPECT_EQ(GetShellLinkTarget(tmp.Sub("missing.lnk")), "");
  std::string target, shown;
  EXPECT_FALSE(GlobalResolveLinkFile(text, target, shown));
}

TEST(ShellLink, TruncatedAndDamagedLinksGiveNothing) {
  std::string link = MakeShellLink("/some/where/book.txt", "rel.txt");
  // Every prefix of a valid link and every single-byte change parse without reading outside it.
  for (std::size_t n = 0; n < link.size(); ++n) {
    std::string cut = link.substr(0, n);
    std::string t = ParseShellLinkTarget(cut, "/x/y.lnk");
    // Below 76 bytes the header is incomplete, so the result must be empty. For longer prefixes
    // the result is left open; the call only has to return.
    if (n < 0x4C) {
      EXPECT_EQ(t, "") << n;
    }
  }
  for (std::size_t i = 0; i < link.size(); ++i) {
    std::string bad = link;
    // Flipping all eight bits turns small sizes and offsets into large ones, such as 0x2D into
    // 0xD2, which lets them point past the end of the data.
    bad[i] = static_cast<char>(bad[i] ^ 0xFF);
    ParseShellLinkTarget(bad, "/x/y.lnk");
  }
  // The undamaged link gives its stored path, which shows that the loops above started from valid
  // data.
  EXPECT_EQ(ParseShellLinkTarget(link, ""), "/some/where/book.txt");
}

TEST(InternetShortcut, Addresses) {
  TempFolder tmp;
  // A null address means that no value may come back. The cases cover a missing section line, a
  // lower-case key, a trailing blank, and a URL in a foreign section that must be passed over.
  struct Case {
    const char* text;
    int result;
    const char* address;
  } cases[] = {
      {"URL=http://example.invalid/x", kShortcutOk, "http://example.invalid/x"},
      {"[InternetShortcut]\r\nurl=http://a/b?c=d&e \r\n", kShortcutOk, "http://a/b?c=d&e"},
      {"[Other]\nURL=http://no\n[InternetShortcut]\nIconIndex=0\nURL=http://yes\n", kShortcutOk, "http://yes"},
      {"[InternetShortcut]\nURL=\n", kShortcutNoAddress, nullptr},
      {"", kShortcutNoAddress, nullptr},
  };
  // Numbers the files s0.url to s4.url in the order of the cases. The checks at the end use s0 and
  // s3 by name, so reordering the cases changes what they test.
  int n = 0;
  for (const Case& c : cases) {
    std::string path = tmp.Sub("s" + std::to_string(n++) + ".url");
    WriteBytes(path, c.text);
    // Starts with a value so that a failing call is seen to clear it.
    std::optional<std::string> address = "stale";
    EXPECT_EQ(GetInternetShortcutUrl(path, address), c.result) << c.text;
    EXPECT_EQ(address.has_value(), c.address != nullptr) << c.text;
    if (c.address && address) {
      EXPECT_EQ(*address, c.address);
    }
  }
  std::optional<std::string> address;
  EXPECT_EQ(GetInternetShortcutUrl(tmp.Sub("missing.url"), address), kShortcutUnreadable);
  std::string target, shown;
  // s3 has an empty URL and cannot be resolved; s0 can, and its shown name is the file name
  // without the extension.
  EXPECT_FALSE(GlobalResolveLinkFile(tmp.Sub("s3.url"), target, shown));
  EXPECT_TRUE(GlobalResolveLinkFile(tmp.Sub("s0.url"), target, shown));
  EXPECT_EQ(shown, "s0");
}

}  // namespace
