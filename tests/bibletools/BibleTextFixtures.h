// What the tests of the Bible-text tools share: the sample library's Bible editions entered in
// the book table as they are (the files themselves, never written), and a tool test whose verse
// cache starts empty.
#pragma once

#include <string>
#include <string_view>

#include "AuthoringFixtures.h"

// The folder of one edition under samples/Books ("01_תנך", "02_תנך מנוקד", "03_תנך בטעמים").
std::string SampleEditionFolder(std::string_view utf8Edition);
// Enters every book of the edition in the table, with its id, title and "#nik=".
void AddSampleEdition(std::string_view utf8Edition);
// The file of one sample book by its unique id ("" when none).
std::string SampleBookPath(std::string_view utf8Edition, int uniqueId);
// The text lines of chapter c, verse v of a book's text, counted from its headings.
std::string VerseLine(const std::string& bookText, int chapter, int verse);

class BibleTextTest : public ToolTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};
