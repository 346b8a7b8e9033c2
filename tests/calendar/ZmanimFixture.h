// A small zmanim table written by the table writer for the tests: a few locations (sorted by
// byte value), the years 2000 to 2050 and a few columns whose values follow a formula, so that
// every lookup can be compared with the value the writer was given. Also a scratch program
// folder for the settings tests.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CalendarTestSupport.h"
#include "calendar/CalendarSettings.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

namespace caltest {

// The fixture's names in byte order (Windows-1255), as the writer requires them.
inline std::vector<std::string> FixtureNames() {
  std::vector<std::string> names = {W("אזור חולון"), W("באר שבע"),    W("חיפה"),       W("יהוד מונוסון"),
                                    W("ירושלים"),    W("סביון יהוד"), W("תל אביב יפו")};
  std::sort(names.begin(), names.end());
  return names;
}

inline const std::vector<int>& FixtureColumns() {
  static const std::vector<int> columns = {3, 13, 1, 18};
  return columns;
}

// The stored value of a day: minutes and half minutes, so that both modes of the codec occur.
inline int FixtureValue(int location, int year, int column, int dayIndex) {
  return 10000 + column * 3000 + location * 60 + (year - 2000) * 7 + 60 * ((dayIndex + year) % 3) + 30 * (dayIndex % 2);
}

class FixtureColumnsProvider : public ZmanimColumnProvider {
 public:
  bool GetColumn(int location, int year, int column, int yearDays, int* values, std::string*) override {
    for (int d = 0; d < yearDays; ++d) values[d] = FixtureValue(location, year, column, d);
    return true;
  }
};

inline ZmanimTableLayout FixtureLayout() {
  ZmanimTableLayout layout;
  layout.firstYear = 2000;
  layout.lastYear = 2050;
  layout.columns = FixtureColumns();
  layout.names = FixtureNames();
  layout.notice = "test table";
  layout.rights = "test";
  layout.description = "formula values";
  return layout;
}

inline std::vector<std::uint8_t> FixtureImage() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> img;
    FixtureColumnsProvider provider;
    std::string error;
    EXPECT_TRUE(BuildZmanimTableImage(FixtureLayout(), provider, &img, &error)) << error;
    return img;
  }();
  return image;
}

inline std::int32_t ImageInt(const std::vector<std::uint8_t>& img, int offset) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(img[offset]) | static_cast<std::uint32_t>(img[offset + 1]) << 8 |
      static_cast<std::uint32_t>(img[offset + 2]) << 16 | static_cast<std::uint32_t>(img[offset + 3]) << 24);
}

inline void SetImageInt(std::vector<std::uint8_t>& img, int offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) img[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Stores the checksum that matches the image's other bytes.
inline void FixChecksum(std::vector<std::uint8_t>& img) {
  SetImageInt(img, kZmanimChecksumOffset, 0);
  SetImageInt(img, kZmanimChecksumOffset, ZmanimChecksum(img.data(), img.size()));
}

inline bool WriteImage(const std::string& path, const std::vector<std::uint8_t>& img) {
  return plat::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(img.data()), img.size()));
}

// A scratch program folder with LuachData/ and a user-data folder; the loaded table is
// dropped before and after each test, so that every test loads the table it wrote.
class ProgramFolderTest : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    char tmpl[] = "/tmp/di7_zmanim_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    savedProgram_ = g_ProgramFolder;
    savedUser_ = g_UserDataFolder;
    g_ProgramFolder = dir;
    g_UserDataFolder = dir + "/user";
    plat::MakeFolders(dir + "/LuachData");
    plat::MakeFolders(dir + "/PlugIns");
    plat::MakeFolders(g_UserDataFolder);
    DropTable();
  }
  void TearDown() override {
    ApplySettings();
    DropTable();
    g_ProgramFolder = savedProgram_;
    g_UserDataFolder = savedUser_;
    testfs::RemoveTree(dir);
    CalendarTest::TearDown();
  }
  static void DropTable() {
    delete g_ZmanimTable;
    g_ZmanimTable = nullptr;
  }
  std::string TablePath() const { return dir + "/LuachData/Zivtar.bin"; }
  void WriteFixture() { ASSERT_TRUE(WriteImage(TablePath(), FixtureImage())); }
  // A haftarot file, so that applying settings shows no message of its own.
  void WriteHaftarot() {
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/LuachData/Haftarot.txt", W("*בראשית\n[א] ישעיה מב\n")));
  }

  std::string dir;

 private:
  std::string savedProgram_;
  std::string savedUser_;
};

}  // namespace caltest
