// The weekly Torah portions of a Hebrew year by the rules of the Land of Israel, their names
// and the books of the daily-study compilation that hold them.
#pragma once

#include <climits>
#include <string>

constexpr int kParashaCount = 54;
// The portion names, index 0-53 (UTF-8).
extern const char* const ParashaNames[kParashaCount];
// A portion name in Windows-1255; empty outside 0-53.
std::string ParashaName(int index);

class ParashaYear {
 public:
  static constexpr int kTableSize = 14 * 32;
  static constexpr int kNoPortion = INT_MAX;

  // Assigns a portion to every Sabbath of the year. False (the year stays unbuilt) when the
  // Sabbaths of Tishri do not lead to the portion of Simchat Torah.
  bool Build(int year);
  // The portion text of a Sabbath ("תזריע-מצורע" for two read together), empty when the day
  // has none or the year cannot be built.
  void GetName(std::string* out, int day, int month, int year);
  // The table value of a day of the built year: the portion index, its negative for a pair
  // read together, kNoPortion on other days.
  int GetValue(int day, int month) const;
  int GetYear() const { return year_; }

 private:
  int year_ = 0;
  int table_[kTableSize] = {};
};

extern ParashaYear g_ParashaYear;

inline std::string GetParashaOfDate(int day, int month, int year) {
  std::string name;
  g_ParashaYear.GetName(&name, day, month, year);
  return name;
}

// The book of the compilation that holds a portion (a joined name counts by its first part):
// outName as the compilation's headings spell it and the book ids without and with
// cantillation marks. False, with ids 0 and an empty name, for an unknown name.
bool MapParashaToBooks(const std::string& name, std::string* outName, int* plainBookId, int* cantillationBookId);
