// The diary: building the whole-year page (40 subjects, every day filled, the charts
// included) against copying the page file and the pictures it wrote, and rewriting the year
// file after one grade against copying that file. Prints the times and the ratios.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchTiming.h"
#include "calendar/Diary.h"
#include "calendar/DiaryPage.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"

namespace {

// Stands in for the diary's window: it hands the page path back unchanged and answers every menu
// or dialog with -1 or false, so no step waits for a user.
class NoWindow : public DiaryHost {
 public:
  std::string ShowDiaryPage(const std::string& path, const std::string&, bool, BookInfo*, int, int) override {
    return path;
  }
  void RefreshDiaryTab(int) override {}
  void ReloadDiaryTop(int) override {}
  int PickFromMenu(const std::vector<std::string>&) override { return -1; }
  bool IsCtrlHeld() override { return false; }
  bool EditDiaryTextDialog(const std::string&, std::string&) override { return false; }
  bool EditDiarySettingsDialog(DiarySettingsValues&) override { return false; }
};

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/di7-bench-diary-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  g_MareFolder = root + "/mare";
  g_MareGraphsFolder = g_MareFolder + "/graphs";
  g_ProgramFolder = root + "/program";
  g_TempFolder = root + "/temp";
  for (const std::string& f : {g_MareGraphsFolder, g_ProgramFolder, g_TempFolder})
    std::filesystem::create_directories(f);
  std::string lines;
  // The \x01 separates the lines and is left out before the first. With i / 5 the 40 subjects fall
  // into eight groups of five: i = 7 gives "group 1 - subject number 7".
  for (int i = 0; i < 40; ++i)
    lines += (i ? "\x01" : "") + ("group " + std::to_string(i / 5) + " - subject number " + std::to_string(i));
  ConfigFile c;
  c.SetString("General", "m_global_grade_subjects", lines);
  c.SetString("General", "MonthsDisplayed", "0");
  c.Save(g_MareFolder + "/MareConfig.cfg");
  NoWindow host;
  SetDiaryHost(&host);
  std::string out;
  BuildDiaryPage(&out, nullptr, -1, -1);  // loads the settings and the (empty) year
  // Every day of the shown year: a grade for every subject and a note.
  HebrewDate d;
  d.Reset();
  // The loop below starts at day 1 of month 1 and stops once AddDays has moved the date into
  // another year, so it needs no year length.
  d.TrySet(1, 1, g_DiaryYear, true);
  int days = 0;
  while (d.GetYear() == g_DiaryYear) {
    DiaryDayRecord* r = DiaryDayOf(d.GetDay(), d.GetMonth());
    r->count = 0;
    // Both limits matter: the day's record holds at most kDiaryEntriesPerDay entries, and subjects
    // beyond that get none. As count starts at 0, entry s belongs to subject s.
    for (int s = 0; s < g_DiarySubjectCount && r->count < kDiaryEntriesPerDay; ++s) {
      DiaryEntry& e = r->entries[r->count++];
      e = DiaryEntry{};
      e.kind = g_DiarySubjects[s].kind;
      e.group = g_DiarySubjects[s].group;
      e.item = g_DiarySubjects[s].item;
      // Grades stay within 1 to 5 and shift daily: subject 3 gets 4 on the first day, 5 on the
      // second and 1 on the third.
      e.grade = static_cast<std::uint8_t>(1 + (s + days) % 5);
      if (e.kind == 1) e.text = "a note of the day<br>its second line";
      r->grades[s] = e.grade;
    }
    ++days;
    d.AddDays(1);
  }
  WriteDiaryYear(g_DiaryYear);
  const std::string copies = root + "/copies";
  std::filesystem::create_directories(copies);

  const double build = Best(5, [&] { BuildDiaryPage(&out, nullptr, -1, -1); });
  // The pattern stands outside the quotes so that the shell expands it. The page and pictures come
  // from the build timed just above, so the two measurements must keep this order.
  const double copyPage = Best(5, [&] { Run("cp '" + out + "' '" + g_MareGraphsFolder + "'/*.bmp '" + copies + "'"); });
  const std::string year = DiaryYearPath(g_DiaryYear);
  const double rewrite = Best(5, [&] {
    // Steps the grade round 1 to 5 (5 % 5 + 1 = 1), so that each run writes a year that differs
    // from the last.
    DiaryDayOf(1, 1)->entries[0].grade = static_cast<std::uint8_t>(DiaryDayOf(1, 1)->entries[0].grade % 5 + 1);
    WriteDiaryYear(g_DiaryYear);
  });
  const double copyYear = Best(5, [&] { Run("cp '" + year + "' '" + copies + "/year.txt'"); });
  std::printf(
      "whole-year page (%d days, %d subjects, charts): %.4f s; cp of the page and pictures: %.4f s; "
      "ratio %.2f (target <= 20)\n",
      days, g_DiarySubjectCount, build, copyPage, build / copyPage);
  std::printf(
      "year file rewrite after one grade (%ju bytes): %.4f s; cp of the file: %.4f s; ratio %.2f "
      "(target <= 3)\n",
      static_cast<std::uintmax_t>(std::filesystem::file_size(year)), rewrite, copyYear, rewrite / copyYear);
  // The host is a local of main, so its pointer is withdrawn before it goes out of scope.
  SetDiaryHost(nullptr);
  // With an error code, a folder that cannot be removed does not throw and the results still
  // count.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
