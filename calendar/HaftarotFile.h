// The haftara texts of the user's community, read from "Haftarot.txt" in the calendar's data
// folder: keys (portion names or festival keys) and the haftara of each.
//
// File format (Windows-1255): every line is cut at the first CR, LF or '/' (the rest is a
// comment) and loses its trailing blanks. A line beginning with '*' names a key. The first
// following line that carries the community's tag ("[א]", "[איט]", "[ס]" or "[ת]") gives the
// key's haftara: the text after the line's last ']'.
#pragma once

#include <string>
#include <vector>

class HaftarotFile {
 public:
  static constexpr int kMaxPairs = 128;
  static constexpr int kMaxLineLength = 1024;

  // Reads the file for a community (0-3). The same path and community again do nothing and
  // give the result of that read. An unreadable file shows its message.
  bool Read(const char* path, int community);
  // The haftara of a portion name (isDayText false) or of a day's description text
  // (isDayText true: festival, special Sabbath and new-moon names, some only on the
  // Sabbath); empty when none.
  std::string GetHaftara(const char* text, bool isDayText, int weekday, int month, bool roshChodesh) const;

  int GetCount() const { return static_cast<int>(pairs_.size()); }
  const std::string& GetKey(int i) const { return pairs_[i].key; }
  const std::string& GetText(int i) const { return pairs_[i].text; }

 private:
  struct Pair {
    std::string key;
    std::string text;
  };
  std::string path_;
  int community_ = -1;
  bool lastResult_ = false;
  std::vector<Pair> pairs_;
};

extern HaftarotFile g_HaftarotFile;

inline std::string FindHaftara(const char* text, bool byEventText, int weekday, int month, bool secondDayOfNewMoon) {
  return g_HaftarotFile.GetHaftara(text, byEventText, weekday, month, secondDayOfNewMoon);
}
