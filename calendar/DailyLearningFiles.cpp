#include "calendar/DailyLearningFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/SharedTextBuffer.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

bool g_DailySkipLevel2Markers = false;

namespace {

constexpr const char* kGeneral = "General";
// Any stamp serves: nothing reads it back.
constexpr int kDailyFileVersion = 1;
// Room cleared after the base page's text in the buffer.
constexpr std::size_t kBufferRoom = 65000;
constexpr std::size_t kClearedRoom = 64000;
constexpr std::size_t kParagraphSplitLimit = 266666;
constexpr int kPortionLetterThreshold = 10;

bool IsHebrew(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }

// The file is written with CR LF line ends; a CR LF already in the text stays as it is.
void AppendWithCrLf(std::string& out, std::string_view text) {
  std::size_t at = 0;
  for (std::size_t p; (p = text.find('\n', at)) != std::string_view::npos; at = p + 1) {
    out.append(text.substr(at, p - at));
    if (p == 0 ? (!out.empty() && out.back() == '\r') : text[p - 1] == '\r') {
      out.push_back('\n');
    } else {
      out.append("\r\n");
    }
  }
  out.append(text.substr(at));
}

// "<u>" becomes the coloured underline; with noRules "<hr>" and "<HR>" are left out.
void CopyWithUnderlines(std::string& out, std::string_view text, std::string_view underline, bool noRules) {
  out.reserve(text.size() + 64);
  std::size_t at = 0;
  for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
    const std::string_view rest = text.substr(p);
    if (rest.substr(0, 3) == "<u>") {
      out.append(text.substr(at, p - at));
      out.append(underline);
      at = p + 3;
      p += 2;
    } else if (noRules && (rest.substr(0, 4) == "<hr>" || rest.substr(0, 4) == "<HR>")) {
      out.append(text.substr(at, p - at));
      at = p + 4;
      p += 3;
    }
  }
  out.append(text.substr(at));
}

// Appends a section with CR LF line ends; with joinBreaks "<BR><BR><BR>" and "<br><br><br>"
// become "<BR><BR>", with spreadParagraphs every "<P>" becomes "<BR><BR><BR>&nbsp;". Returns the
// letters that the written text has beyond the section's ("nbsp" of each spread paragraph).
int AppendSectionBody(std::string& out, std::string_view text, bool joinBreaks, bool spreadParagraphs) {
  int extra = 0;
  std::size_t at = 0;
  auto flush = [&](std::size_t upTo) { AppendWithCrLf(out, text.substr(at, upTo - at)); };
  if (joinBreaks || spreadParagraphs) {
    for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
      const std::string_view rest = text.substr(p);
      if (joinBreaks && (rest.substr(0, 12) == "<BR><BR><BR>" || rest.substr(0, 12) == "<br><br><br>")) {
        flush(p);
        out += "<BR><BR>";
        at = p + 12;
        p += 11;
      } else if (spreadParagraphs && rest.substr(0, 3) == "<P>") {
        flush(p);
        out += "<BR><BR><BR>&nbsp;";
        extra += 4;
        at = p + 3;
        p += 2;
      }
    }
  }
  flush(text.size());
  return extra;
}

// CopyWithUnderlines and AppendSectionBody in one pass, for an underline that holds no line end
// and no '<' but its first (so that neither pass finds anything in it that the other did not):
// false, with nothing appended, when the section holds a rule to take out, which could join
// breaks on both sides of it into a run that the second pass is to shorten.
bool AppendSectionInOnePass(std::string& out, std::string_view text, std::string_view underline, bool keepLayout,
                            int& extra) {
  const std::size_t start = out.size();
  extra = 0;
  std::size_t at = 0;
  auto flush = [&](std::size_t upTo) { AppendWithCrLf(out, text.substr(at, upTo - at)); };
  for (std::size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
    const std::string_view rest = text.substr(p);
    if (rest.substr(0, 3) == "<u>") {
      flush(p);
      out.append(underline);
      at = p + 3;
      p += 2;
    } else if (keepLayout) {
      if (rest.substr(0, 3) == "<P>") {
        flush(p);
        out += "<BR><BR><BR>&nbsp;";
        extra += 4;
        at = p + 3;
        p += 2;
      }
    } else if (rest.substr(0, 4) == "<hr>" || rest.substr(0, 4) == "<HR>") {
      out.resize(start);
      return false;
    } else if (rest.substr(0, 12) == "<BR><BR><BR>" || rest.substr(0, 12) == "<br><br><br>") {
      flush(p);
      out += "<BR><BR>";
      at = p + 12;
      p += 11;
    }
  }
  flush(text.size());
  return true;
}

const std::string& ParagraphWord() {
  static const std::string word = cp1255::W("פיסקה");
  return word;
}

}  // namespace

// ---- DailyLearning.cfg -----------------------------------------------------------------------

const std::string& DailyStartText() {
  static const std::string text = cp1255::W("התחלה");
  return text;
}

std::string DailySectionName(int uniqueId) { return "book_" + std::to_string(uniqueId); }

std::string DailyBasePagePath(std::string_view folder, int uniqueId) {
  char name[32];
  std::snprintf(name, sizeof name, "Base_%05d.html", uniqueId);
  return plat::JoinPath(folder, name);
}

std::string DailyFilePath(std::string_view folder, int uniqueId) {
  char name[32];
  std::snprintf(name, sizeof name, "DailyBook_%05d.txt", uniqueId);
  return plat::JoinPath(folder, name);
}

std::vector<int> ReadDailyIdList(ConfigFile& config, const char* key) {
  std::vector<int> ids(kMaxDailyListIds);
  const char* text = config.GetString(kGeneral, key, "");
  ids.resize(static_cast<std::size_t>(ParseIntegers(text ? text : "", ids.data(), kMaxDailyListIds)));
  return ids;
}

std::string FormatDailyIdList(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) out += std::to_string(id) + ",";
  return out;
}

void WriteDailyIdList(ConfigFile& config, const char* key, const std::vector<int>& ids) {
  config.SetString(kGeneral, key, FormatDailyIdList(ids));
}

bool IsDailyLearningBook(ConfigFile& config, int uniqueId) {
  const std::vector<int> ids = ReadDailyIdList(config, "EnabledBooks");
  return std::find(ids.begin(), ids.end(), uniqueId) != ids.end();
}

bool IsDailyLearningBook(int uniqueId) { return IsDailyLearningBook(g_DailyLearningConfig, uniqueId); }

bool UpdateEnabledBooks(ConfigFile& config, int uniqueId, bool enable) {
  std::vector<int> ids = ReadDailyIdList(config, "EnabledBooks");
  const bool listed = std::find(ids.begin(), ids.end(), uniqueId) != ids.end();
  if (enable == listed) return false;
  if (enable) ids.push_back(uniqueId);
  else ids.erase(std::remove(ids.begin(), ids.end(), uniqueId), ids.end());
  WriteDailyIdList(config, "EnabledBooks", ids);
  return true;
}

bool SaveDailyLearningConfig() {
  if (g_DailyLearningConfigPath.empty()) return false;
  return g_DailyLearningConfig.Save(g_DailyLearningConfigPath);
}

// ---- Text helpers ----------------------------------------------------------------------------

char* FindNextHeadingMarker(char* pos, char* levelMark, bool after) {
  if (!pos) return nullptr;
  // The text ends with a zero byte; a marker is "<!--$c-->".
  for (char* p = std::strchr(pos, '$'); p; p = std::strchr(p + 1, '$')) {
    if (p - pos < 4 || std::memcmp(p - 4, "<!--", 4) != 0) continue;
    if (p[1] == '\0' || std::memcmp(p + 2, "-->", 3) != 0) continue;
    if (g_DailySkipLevel2Markers && p[1] == '~') continue;
    if (levelMark) *levelMark = p[1];
    return after ? p + 5 : p - 4;
  }
  return nullptr;
}

namespace {

// strstr for a short needle that is found near: strchr to each place of its first byte, the
// rest compared there (strstr prepares a search of its own at every call, most of its cost
// where the needle is a few bytes on, as a heading's link is).
char* FindNear(char* from, const char* needle) {
  const std::size_t rest = std::strlen(needle + 1);
  for (char* p = std::strchr(from, needle[0]); p; p = std::strchr(p + 1, needle[0]))
    if (std::strncmp(p + 1, needle + 1, rest) == 0) return p;
  return nullptr;
}

}  // namespace

std::string TakeFirstLink(char* pos, std::string& target, bool underline) {
  if (!pos) return {};
  char* open = FindNear(pos, "<a href=\"");
  if (!open) return {};
  char* close = FindNear(open + 9, "!\">");
  if (!close) return {};
  char* end = FindNear(close + 3, "</a>");
  if (!end) return {};
  target.assign(open + 9, close);
  std::string text(close + 3, end);
  if (underline) {
    std::memset(open, ' ', static_cast<std::size_t>(close + 3 - open));
    std::memcpy(open, "<u>", 3);
    std::memcpy(end, "</u>", 4);
  }
  return text;
}

namespace {

// The count, stopping once it reaches limit (an embedded object counts 999). The tags are
// stepped over whole; then "object" or "OBJECT" beginning anywhere up to the letter where the
// count stopped (or anywhere, when it did not stop) makes the text long.
int CountTextLettersUpTo(std::string_view html, int limit) {
  // Each byte's kind: 1 a letter or digit of the C locale or a Hebrew letter, 2 '<', 0 anything
  // else (a '>' outside a tag ends nothing).
  static const auto kKind = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[c] = ((c < 0x80 && std::isalnum(c)) || IsHebrew(static_cast<unsigned char>(c))) ? 1 : 0;
    t['<'] = 2;
    return t;
  }();
  int count = 0;
  const char* const begin = html.data();
  const char* const end = begin + html.size();
  const char* stop = nullptr;
  for (const char* p = begin; p < end;) {
    const unsigned char kind = kKind[static_cast<unsigned char>(*p)];
    if (kind == 2) {
      const void* close = std::memchr(p + 1, '>', static_cast<std::size_t>(end - p - 1));
      if (!close) break;
      p = static_cast<const char*>(close) + 1;
      continue;
    }
    if (kind == 1 && ++count >= limit) {
      stop = p;
      break;
    }
    ++p;
  }
  const std::string_view looked =
      stop ? html.substr(0, std::min<std::size_t>(static_cast<std::size_t>(stop - begin) + 6, html.size())) : html;
  if (looked.find("object") != std::string_view::npos || looked.find("OBJECT") != std::string_view::npos) return 999;
  return count;
}

}  // namespace

int CountTextLetters(std::string_view html) { return CountTextLettersUpTo(html, 1 << 30); }

void TruncateWithEllipsis(std::string& text, std::size_t max) {
  if (text.size() <= max || max < 3) return;
  text.resize(max - 3);
  text += "...";
}

std::string SplitIntoParagraphs(std::string_view body, std::string_view heading, std::string_view key) {
  if (body.size() >= kParagraphSplitLimit) return std::string(body);
  std::string text(body);
  for (std::string_view mark : {"<BR>", "<br>", "<P>", "<p>"}) ReplaceAll(text, mark, "\x01");
  // The output grows as it needs: a short body with many breaks and a long heading can come
  // out far longer than it went in.
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  int n = 1;
  int letters = 0;
  bool first = true;
  bool skipping = true;
  bool inTag = false;
  bool letterSinceHeading = false;
  std::size_t lastHeadingAt = std::string::npos;
  std::size_t lastHeadingSize = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (skipping && (c == '\x01' || c == ' ')) continue;
    skipping = false;
    if (c == '\x01' && (first || letters >= 1)) {
      std::string h = "\n\n#";
      h.append(heading);
      h += " - " + ParagraphWord() + " " + std::to_string(n++) + "^^";
      h.append(key);
      h += "\n\n<P>";
      lastHeadingAt = out.size();
      lastHeadingSize = h.size();
      out += h;
      skipping = true;
      letters = first ? -static_cast<int>(heading.size()) : 0;
      letterSinceHeading = false;
      first = false;
      continue;
    }
    out.push_back(c);
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag && i + 1 < text.size() && IsHebrew(static_cast<unsigned char>(text[i + 1]))) {
      ++letters;
      letterSinceHeading = true;
    }
  }
  if (lastHeadingAt != std::string::npos && !letterSinceHeading) out.erase(lastHeadingAt, lastHeadingSize);
  return out;
}

// ---- The builder -----------------------------------------------------------------------------

DailyBuildResult BuildDailyFileCore(const std::string& basePagePath, const std::string& dailyFilePath,
                                    const DailyBuildSettings& settings) {
  struct ClearSkip {
    ~ClearSkip() { g_DailySkipLevel2Markers = false; }
  } clearSkip;
  auto fail = [&](DailyBuildResult result) {
    plat::RemoveFile(dailyFilePath);
    return result;
  };
  const int quantity = std::max(1, settings.quantity);
  const int unit = settings.unit;

  std::FILE* in = plat::OpenFile(basePagePath, "rb");
  if (!in) return fail(DailyBuildResult::kNoBasePage);
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  char* buf = size >= 0 ? GlobalGetTextBuffer(static_cast<std::size_t>(size) + kBufferRoom) : nullptr;
  const std::size_t got = buf ? std::fread(buf, 1, static_cast<std::size_t>(size), in) : 0;
  std::fclose(in);
  if (!buf || size < 10 || got != static_cast<std::size_t>(size)) return fail(DailyBuildResult::kBasePageShort);
  const std::size_t n = got;
  std::memset(buf + n, 0, kClearedRoom);
  const std::string_view page(buf, n);

  // The file's text is made in pieces of about kPieceBytes, each written out while the next is
  // made.
  constexpr std::size_t kPieceBytes = 1u << 20;
  std::string out;
  out.reserve(kPieceBytes + kPieceBytes / 2);
  char header[96];
  std::snprintf(header, sizeof header, "#DAILY_FILE,unit=%d,quan=%d,ver=%d,dsver=1,bookname=", unit, quantity,
                kDailyFileVersion);
  out += header;
  out += settings.bookTitle;
  out += ",uniqueid=" + std::to_string(settings.uniqueId) + "\r\n\r\n";

  const std::size_t bodyStart = page.find("<!--BODY_START-->");
  if (bodyStart == std::string_view::npos) return fail(DailyBuildResult::kNoBodyStart);
  const std::size_t lineEnd = page.find('\n', bodyStart);
  if (lineEnd == std::string_view::npos) return fail(DailyBuildResult::kNoLineAfterBody);
  char* scan = buf + lineEnd;
  plat::ReplacingFileWriter file(dailyFilePath);
  // Hands the text made so far to the file but its last byte, which the next section's line
  // ends look at: the file's thread writes it while the next piece is made in the room of a
  // piece written before.
  auto writeOut = [&] {
    const char last = out.back();
    out.pop_back();
    if (!file.WritePiece(out)) return false;
    if (out.capacity() < kPieceBytes + kPieceBytes / 2) out.reserve(kPieceBytes + kPieceBytes / 2);
    out.push_back(last);
    return true;
  };

  int sizePercent = 100;
  bool keepLayout = false;
  if (std::size_t p = page.find("<!--DAILY_LEARNING_PARAMS="); p != std::string_view::npos) {
    const std::size_t end = page.find("-->", p);
    if (end != std::string_view::npos && end - p <= 256) {
      const std::size_t eq = page.find('=', p);
      const std::string_view params = page.substr(eq + 1, end - eq - 1);
      if (params.find("dai=1") != std::string_view::npos) g_DailySkipLevel2Markers = true;
      if (params.find("ddc=1") != std::string_view::npos) keepLayout = true;
      if (std::size_t z = params.find("dzo="); z != std::string_view::npos) {
        std::size_t d = z + 4;
        if (d < params.size() && params[d] >= '0' && params[d] <= '9') {
          int v = 0;
          for (; d < params.size() && params[d] >= '0' && params[d] <= '9' && v < 100000; ++d)
            v = v * 10 + (params[d] - '0');
          sizePercent = v;
        }
      }
    }
  }
  sizePercent = sizePercent * settings.extraZoomNikud / 100;
  const std::string underline = "<u style='color:" + settings.linkColorText + ";'>";
  // The section's two passes can be one when the underline's tag is a plain tag: nothing in it
  // for the second pass, and nothing the letter count would see.
  const bool onePass = underline.find_first_of("\r\n") == std::string::npos &&
                       underline.find('<', 1) == std::string::npos && underline.find('>') == underline.size() - 1 &&
                       underline.find("object") == std::string::npos && underline.find("OBJECT") == std::string::npos;
  char spanOpen[64];
  std::snprintf(spanOpen, sizeof spanOpen, "<span style='font-size:%d%%';>", sizePercent);

  int letters = 0;
  bool first = true;
  std::string lastHeading;
  std::string lastKey;
  char* const textEnd = buf + n;
  std::string section;
  char* pos = FindNextHeadingMarker(scan, nullptr, true);
  while (pos && pos < textEnd && *pos) {
    std::string target;
    std::string title = TakeFirstLink(pos, target, true);
    for (char& c : title)
      if (c == '{' || c == '}') c = ' ';
    ReplaceAll(title, "-", " - ");
    ReplaceAll(title, "  ", " ");
    ReplaceAll(title, "  ", " ");
    static const std::string kChapterDash = cp1255::W("פרק - "), kChapter = cp1255::W("פרק ");
    ReplaceAll(title, kChapterDash, kChapter);

    if (letters >= kPortionLetterThreshold || first) {
      letters = 0;
      std::string heading = title;
      std::size_t lead = 0;
      while (lead < heading.size() && (heading[lead] == ' ' || heading[lead] == '\t')) ++lead;
      heading.erase(0, lead);
      while (!heading.empty() && static_cast<unsigned char>(heading.back()) < '!') heading.pop_back();
      TruncateWithEllipsis(heading, kMaxDailyHeadingChars);
      heading.erase(std::remove_if(heading.begin(), heading.end(), [](char c) { return c == '"' || c == '\''; }),
                    heading.end());
      // The first character is the renderer's no-break space before the heading's text; a
      // blank left after it (a heading such as "{ב}") is not part of the text either.
      lastHeading = heading.empty() ? std::string() : heading.substr(1);
      lastHeading.erase(0, std::min(lastHeading.find_first_not_of(' '), lastHeading.size()));
      lastKey = target.empty() ? std::string() : target.substr(1);
      if (unit != 1) {
        out += "\r\n\r\n#";
        AppendWithCrLf(out, lastHeading);
        out += "^^";
        AppendWithCrLf(out, lastKey);
        out += "\r\n\r\n";
      }
    }

    char* next = FindNextHeadingMarker(pos, nullptr, true);
    // The section ends where the next marker's "<!--" begins.
    char* cut = next ? next - 9 : textEnd;
    const std::string_view raw(pos, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, cut - pos)));
    int extraLetters = 0;
    std::string_view counted;
    if (unit == 1) {
      std::string work(raw);
      ReplaceAll(work, "<u>", underline);
      if (!keepLayout) {
        ReplaceAll(work, "<hr>", "");
        ReplaceAll(work, "<HR>", "");
        ReplaceAll(work, "<BR><BR><BR>", "<BR><BR>");
        ReplaceAll(work, "<br><br><br>", "<BR><BR>");
      }
      section = SplitIntoParagraphs(work, lastHeading, lastKey);
      if (keepLayout) ReplaceAll(section, "<P>", "<BR><BR><BR>&nbsp;");
      counted = section;
      if (sizePercent != 100) out += spanOpen;
      out += "\r\n";
      AppendWithCrLf(out, section);
    } else {
      // The section's tags in two passes straight into the file's text: the underlines
      // coloured and the rules taken out, then the runs of three breaks made two (with the
      // line ends written CR LF).
      if (sizePercent != 100) out += spanOpen;
      out += "\r\n";
      if (onePass && AppendSectionInOnePass(out, raw, underline, keepLayout, extraLetters)) {
        // The letters are counted in the section as the first pass would have made it: with
        // no rule taken out, that is the raw section with each "<u>" made the underline's
        // tag, one tag for another.
        counted = raw;
      } else {
        section.clear();
        CopyWithUnderlines(section, raw, underline, !keepLayout);
        extraLetters = AppendSectionBody(out, section, !keepLayout, keepLayout);
        counted = section;
      }
    }
    out += "\r\n";
    if (sizePercent != 100) out += "</span>";

    // Only whether the next section gets a heading of its own matters: the count stops once
    // the threshold is reached.
    const int titleLetters = CountTextLetters(title);
    const int needed = kPortionLetterThreshold - letters + titleLetters - extraLetters;
    letters += (needed > 0 ? CountTextLettersUpTo(counted, needed) : 0) + extraLetters - titleLetters;
    pos = next;
    first = false;
    if (out.size() >= kPieceBytes && !writeOut()) return DailyBuildResult::kWriteFailed;
  }
  if (!file.Write(out) || !file.Commit()) return DailyBuildResult::kWriteFailed;
  return DailyBuildResult::kDone;
}

std::string DailyBuildMessage(DailyBuildResult result) {
  int number = -1;
  switch (result) {
    case DailyBuildResult::kDone: return {};
    case DailyBuildResult::kWriteFailed: return cp1255::W("אירעה שגיאה בכתיבת קובץ לימוד יומי!");
    case DailyBuildResult::kNoBasePage: number = 0; break;
    case DailyBuildResult::kBasePageShort: number = 1; break;
    case DailyBuildResult::kNoBodyStart: number = 3; break;
    case DailyBuildResult::kNoLineAfterBody: number = 4; break;
  }
  return cp1255::W("אירעה שגיאה ") + std::to_string(number) + cp1255::W(" כללית ביצירת קובץ לימוד יומי!");
}

bool BuildDailyFile(const std::string& basePagePath, const std::string& dailyFilePath,
                    const DailyBuildSettings& settings) {
  const DailyBuildResult result = BuildDailyFileCore(basePagePath, dailyFilePath, settings);
  if (result == DailyBuildResult::kDone) return true;
  ShowUserMessage(DailyBuildMessage(result), FailureTitle(), kMsgOk | kMsgIconError);
  return false;
}

bool StartDayExists(const std::string& dailyFilePath, const std::string& startDay) {
  if (startDay.empty() || startDay == DailyStartText()) return true;
  std::string text;
  if (!plat::ReadFile(dailyFilePath, text) || text.size() < 10) return false;
  return text.find("#" + startDay + "^^") != std::string::npos;
}

bool CopySourcePageToBasePage(const std::string& sourcePage, const std::string& basePagePath) {
  std::string page;
  if (sourcePage.empty() || !plat::ReadFile(sourcePage, page)) return false;
  return plat::WriteFileAtomic(basePagePath, page);
}
