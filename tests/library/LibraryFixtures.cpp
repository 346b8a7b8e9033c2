/*
 * Builds throwaway folders with small book trees on disk, so that the library tests run against
 * real files. Names and texts are written as UTF-8 literals and go through H into Windows-1255
 * before they become paths or file contents. WriteSampleLibrary lays down the basic tree;
 * WriteSampleEdgeLibrary calls it first and adds odd cases beside it, one of them a link from
 * MakeShellLink. A TempFolder must outlive the use of its paths, since its destructor removes the
 * tree. MessageCatcher is separate: it takes over the user message handler while it lives.
 */
#include "LibraryFixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>

#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

std::string H(std::string_view utf8) { return cp1255::W(utf8); }

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal. If it fails, path_ stays empty and the destructor removes nothing.
  char tmpl[] = "/tmp/di7_library_XXXXXX";
  if (::mkdtemp(tmpl)) path_ = tmpl;
}

TempFolder::~TempFolder() {
  if (!path_.empty()) testfs::RemoveTree(path_);
}

std::string TempFolder::Sub(std::string_view utf8) const { return plat::JoinPath(path_, H(utf8)); }

// The ASSERT macros return from the function they stand in, so it must return void. A failure here
// marks the test as failed, but the calling test carries on.
void WriteBytes(const std::string& path, std::string_view bytes) {
  ASSERT_TRUE(plat::MakeFolders(plat::FolderOf(path))) << path;
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes)) << path;
}

std::string ReadBytes(const std::string& path) {
  std::string out;
  plat::ReadFile(path, out);
  return out;
}

namespace {

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  // The low half goes first, so 0x1234 becomes 34 12 00 00.
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string MakeShellLink(std::string_view targetPath, std::string_view relativePath) {
  std::string s;
  // The header's own length, 76 bytes. The fields from here to the last zero before the LinkInfo
  // must add up to it, because the LinkInfo starts right behind.
  Put32(s, 0x4C);
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  s.append(reinterpret_cast<const char*>(clsid), 16);
  // Bit 0x2 announces the LinkInfo block and 0x8 the relative path string. The second must agree
  // with the condition at the end, or a reader would look for a string that was not written. The
  // Unicode bit is left clear, so strings have one byte per character.
  std::uint32_t flags = 0x2 | (relativePath.empty() ? 0 : 0x8);
  Put32(s, flags);
  Put32(s, 0x20);      // attributes: archive
  s.append(24, '\0');  // times
  Put32(s, 0);         // size
  Put32(s, 0);         // icon
  Put32(s, 1);         // show normal
  Put16(s, 0);
  Put16(s, 0);
  Put32(s, 0);
  Put32(s, 0);
  // LinkInfo with a volume id and the local base path.
  std::string volume;
  // The volume id's length: four 32-bit fields and the one NUL byte, 17 in all. The label offset
  // 0x10 points at that NUL, which makes the label empty.
  Put32(volume, 0x11);
  Put32(volume, 3);
  Put32(volume, 0x1234);
  Put32(volume, 0x10);
  volume += '\0';
  // Seven 32-bit fields make 0x1C bytes, and the offsets count from the start of the LinkInfo.
  // With a 20-byte target the base path starts at 28 + 17 = 45, the suffix at 45 + 20 + 1 = 66,
  // and the size is 67.
  std::uint32_t header = 0x1C;
  std::uint32_t baseOffset = header + static_cast<std::uint32_t>(volume.size());
  std::uint32_t suffixOffset = baseOffset + static_cast<std::uint32_t>(targetPath.size()) + 1;
  std::uint32_t size = suffixOffset + 1;
  Put32(s, size);
  Put32(s, header);
  Put32(s, 1);
  Put32(s, header);
  Put32(s, baseOffset);
  // No network location, so its offset is zero.
  Put32(s, 0);
  Put32(s, suffixOffset);
  s += volume;
  s += targetPath;
  // The first NUL ends the base path; the second is the empty suffix that suffixOffset points at.
  s += '\0';
  s += '\0';
  if (!relativePath.empty()) {
    // This string carries a 16-bit character count in front and no NUL behind.
    Put16(s, static_cast<std::uint32_t>(relativePath.size()));
    s += relativePath;
  }
  return s;
}

// The folder is always spelled "Books" here, whatever booksName the library was written with.
std::string SampleLibrary::Book(std::string_view utf8) const { return plat::JoinPath(program, "Books/" + H(utf8)); }

SampleLibrary WriteSampleLibrary(const std::string& folder, std::string_view booksName) {
  SampleLibrary lib;
  lib.program = plat::JoinPath(folder, "program");
  lib.userData = plat::JoinPath(folder, "ZidizavUserData");
  std::string books = plat::JoinPath(lib.program, std::string(booksName));
  // Expects bare '\n' in its input; a "\r\n" would come out as "\r\r\n".
  auto crlf = [](std::string_view utf8) {
    std::string out;
    for (char c : H(utf8)) {
      if (c == '\n') out += "\r\n";
      else out += c;
    }
    return out;
  };
  WriteBytes(plat::JoinPath(lib.program, "Config.txt"),
             crlf("[General]\nMaxHistorySteps=100\n[TranslateDictionary]\nתנך=תנ''ך\n"));
  WriteBytes(plat::JoinPath(books, H("01_תנך/בראשית.txt")), crlf("&UniqueId=1001&CosmeticsType=#nik=1#dzo=150#\n"
                                                                 "$ בראשית\n"
                                                                 "^ ספר בראשית\n"
                                                                 "# פרק א\n"
                                                                 "בראשית ברא אלהים את השמים ואת הארץ.\n"
                                                                 "והארץ היתה תהו ובהו.\n"
                                                                 "# פרק ב\n"
                                                                 "<!--exaBDMHMH-->ויכלו השמים והארץ\n"));
  WriteBytes(plat::JoinPath(books, H("01_תנך/תורה בטעמים.txt")), crlf("&UniqueId=1003&CosmeticsType=#nik=2#\n"
                                                                      "$ תורה בטעמים\n"
                                                                      "# פרק א\n"
                                                                      "<TF>בראשית+\\\\++\\ ברא</TF>\n"));
  WriteBytes(plat::JoinPath(books, H("02_משנה/ברכות.txt")),
             crlf("&UniqueId=1002\n"
                  "$ משנה ברכות\n"
                  "# פרק א\n"
                  "@ משנה א\n"
                  "מאימתי קורין את שמע בערבית\n"
                  "@ משנה ב\n"
                  "<!--exaADMHCGNGKDADADADBDADADCDNCDCEPIPHPACAOMH-->לפרק א\n"));
  WriteBytes(plat::JoinPath(books, H("02_משנה/טיוטה!.txt")), crlf("$ טיוטה\nשורה אחת\n"));
  WriteBytes(plat::JoinPath(books, H("03_עזרה/עזרה.htm")), H("<html><body><a name=\"a5\"></a>עזרה</body></html>"));
  // This text has neither a header nor a '$' title, so a loaded library has to take the title from
  // the file name and the id from the user book registry.
  WriteBytes(plat::JoinPath(lib.userData, H("MyBooks/0000_הערות שלי.txt")), crlf("\n\n@ פרק א\nטקסט שלי\n"));
  WriteBytes(plat::JoinPath(lib.userData, "Book1001.txt"), crlf("ספר בראשית - פרק א 1\tהערה ראשונה\n"));
  return lib;
}

SampleLibrary WriteSampleEdgeLibrary(const std::string& folder) {
  SampleLibrary lib = WriteSampleLibrary(folder);
  std::string edge = plat::JoinPath(lib.program, H("Books/04_קצה"));
  // Both ends are included, which gives 150 files. Only the Hebrew word needs H; the rest is ASCII
  // with its line ends already written out.
  for (int id = 2001; id <= 2150; ++id)
    WriteBytes(plat::JoinPath(edge, "tiny_" + std::to_string(id) + ".txt"),
               "&UniqueId=" + std::to_string(id) + "\r\n$ " + H("ספר ") + std::to_string(id) + "\r\n# a\r\nx\r\n");
  // The second '=' belongs to the value: "=1001" refers to book 1001 instead of listing settings.
  WriteBytes(plat::JoinPath(edge, "ref_1004.txt"), "&UniqueId=1004&CosmeticsType==1001\r\n$ ref\r\n");
  // 1005 and 1006 form a cycle, so following such references must come to an end by itself.
  WriteBytes(plat::JoinPath(edge, "ref_1005.txt"), "&UniqueId=1005&CosmeticsType==1006\r\n$ ref a\r\n");
  WriteBytes(plat::JoinPath(edge, "ref_1006.txt"), "&UniqueId=1006&CosmeticsType==1005\r\n$ ref b\r\n");
  WriteBytes(plat::JoinPath(edge, "second_1001.txt"), "&UniqueId=1001\r\n$ second\r\n");
  // Book gives the right path because the library above was written with the default folder name.
  WriteBytes(plat::JoinPath(edge, H("קיצור.lnk")), MakeShellLink(lib.Book("01_תנך/בראשית.txt")));
  WriteBytes(plat::JoinPath(edge, H("אתר.url")), "[InternetShortcut]\r\nURL=http://example.invalid/x\r\n");
  return lib;
}

MessageCatcher::MessageCatcher() {
  // The handler holds this object's address, so it must be removed before the object is gone.
  // Answering kIdOk stands for the user pressing OK.
  SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
    messages_.emplace_back(text);
    return static_cast<int>(kIdOk);
  });
}

// Installs an empty handler and not the previous one, so an inner catcher would also end the outer
// one's collecting.
MessageCatcher::~MessageCatcher() { SetUserMessageHandler({}); }
