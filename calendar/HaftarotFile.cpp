/*
 * Turns a text file of haftarot into key and text pairs for one community, and answers lookups
 * from those pairs. Read has to come first, since GetHaftara searches only what the last Read
 * kept. A day's description is first reduced to one of the file's fixed headings, while other keys
 * are compared as given. Headings, tags and search words go through cp1255::W, because the file's
 * bytes are compared without conversion.
 */
#include "calendar/HaftarotFile.h"

#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

HaftarotFile g_HaftarotFile;

namespace {

bool Contains(const std::string& text, const char* utf8) { return text.find(cp1255::W(utf8)) != std::string::npos; }

// The key under which the file lists the haftara of a day's description text.
std::string DayTextKey(const std::string& text, int weekday, int month, bool roshChodesh) {
  // The first matching test wins, so the order below is part of the rules.
  const bool sabbath = weekday == 7;
  if (Contains(text, "כיפור")) return cp1255::W("יום הכיפורים");
  if (Contains(text, "א' דראש")) return cp1255::W("א ראש השנה");
  if (Contains(text, "ב' דראש")) return cp1255::W("ב ראש השנה");
  if (Contains(text, "חג הסוכות")) return cp1255::W("סוכות");
  if (sabbath && Contains(text, "חוהמ''ס")) return cp1255::W("שבת חול המועד סוכות");
  if (Contains(text, "שמחת תורה")) return cp1255::W("שמחת תורה");
  if (Contains(text, "שביעי של פסח")) return cp1255::W("שביעי של פסח");
  // The seventh-day test has to stand above this one, because its phrase also contains this word.
  if (Contains(text, "פסח") && !Contains(text, "פסח שני") && !Contains(text, "ערב פסח")) return cp1255::W("פסח");
  if (sabbath && Contains(text, "חוהמ''פ")) return cp1255::W("שבת חול המועד פסח");
  if (Contains(text, "שבועות")) return cp1255::W("שבועות");
  if (Contains(text, "שקלים")) return cp1255::W("שבת שקלים");
  if (Contains(text, "זכור")) return cp1255::W("שבת זכור");
  if (Contains(text, "פרה")) return cp1255::W("שבת פרה");
  if (Contains(text, "החודש")) return cp1255::W("שבת החודש");
  if (Contains(text, "הגדול")) return cp1255::W("שבת הגדול");
  if (sabbath && Contains(text, "חנוכה")) {
    if (month == 3) return cp1255::W("חנוכה - שבת ראשונה");
    if (month == 4) return cp1255::W("חנוכה - שבת שניה");
  }
  if (sabbath) {
    // This has to precede the next test: "ער''ח" contains "ר''ח", so the eve would otherwise get
    // the new month's key.
    if (Contains(text, "ער''ח")) return cp1255::W("שבת בערב ראש חודש");
    if (Contains(text, "ראש חודש") || Contains(text, "ר''ח")) return cp1255::W("שבת בראש חודש");
    if (Contains(text, "שובה")) return cp1255::W("שבת שובה");
    if (Contains(text, "שבת דברי") || Contains(text, "ש.דברי")) return cp1255::W("שבת דברי");
    if (Contains(text, "שבת שמעו") || Contains(text, "ש.שמעו"))
      return cp1255::W(roshChodesh ? "שבת שמעו בראש חודש" : "שבת שמעו");
  }
  return text;
}

}  // namespace

bool HaftarotFile::Read(const char* path, int community) {
  std::string p = path ? path : "";
  // A repeated request returns the stored result, even a failure, without rereading the file or
  // showing the message again.
  if (p == path_ && community == community_) return lastResult_;
  path_ = p;
  community_ = community;
  // Cleared before anything can fail, so a failed read leaves no pairs of the previous community.
  pairs_.clear();
  lastResult_ = false;
  static const char* const kTags[] = {"[א]", "[איט]", "[ס]", "[ת]"};
  if (community < 0 || community > 3) return false;
  const std::string tag = cp1255::W(kTags[community]);
  std::string data;
  if (p.empty() || !plat::ReadFile(plat::ResolveCase(p), data)) {
    ShowUserMessage(cp1255::W("כשלון בפתיחת קובץ הפטרות!"));
    return false;
  }
  bool hasKey = false;
  std::string key;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(pos, end - pos);
    pos = end;
    if (pos < data.size()) pos += (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ? 2 : 1;
    // The cut is in bytes and comes before the '/' comment is removed.
    if (line.size() > static_cast<std::size_t>(kMaxLineLength - 1)) line.resize(kMaxLineLength - 1);
    std::size_t slash = line.find('/');
    if (slash != std::string::npos) line.resize(slash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty() && line[0] == '*') {
      std::size_t start = 1;
      while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
      key = line.substr(start);
      hasKey = true;
      continue;
    }
    // Only the first line with the tag counts under each '*' heading; hasKey then blocks the rest
    // until the next heading.
    if (!hasKey || line.find(tag) == std::string::npos) continue;
    // A line may carry several tags: in "[ס][ת] text" the last ']' is at the second tag, so both
    // communities get "text".
    std::size_t bracket = line.rfind(']');
    std::size_t start = bracket == std::string::npos ? 0 : bracket + 1;
    while (start < line.size() && static_cast<unsigned char>(line[start]) < '!') ++start;
    // Pairs beyond kMaxPairs are dropped silently, and Read still returns true.
    if (static_cast<int>(pairs_.size()) < kMaxPairs) pairs_.push_back({key, line.substr(start)});
    hasKey = false;
  }
  lastResult_ = true;
  return true;
}

std::string HaftarotFile::GetHaftara(const char* text, bool isDayText, int weekday, int month, bool roshChodesh) const {
  std::string key = text ? text : "";
  if (isDayText) key = DayTextKey(key, weekday, month, roshChodesh);
  // With duplicate keys the earliest in the file wins; an unknown key gives an empty string.
  for (const Pair& p : pairs_)
    if (p.key == key) return p.text;
  return std::string();
}
