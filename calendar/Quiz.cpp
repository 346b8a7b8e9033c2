/*
 * Reads quiz books into questions and answers, keeps a settings file for each book and user, and
 * supplies the seeded answer order and the filter that marks answers in the book's text.
 * g_QuizState holds one book at a time, and its getters load the book they are given first, so
 * asking for another book replaces the questions. The settings work alike: the users file gives
 * the current user, book and user make the path, and g_QuizConfig holds the file opened last. The
 * line filter counts in globals and depends on lines arriving in book order.
 */
#include "calendar/Quiz.h"

#include <algorithm>
#include <cstdio>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

QuizState g_QuizState;
ConfigFile g_UsersConfig;
ConfigFile g_QuizConfig;
std::string g_QuizConfigPath;

namespace {

QuizHost* g_Host = nullptr;
bool g_UsersLoaded = false;
std::string g_UsersPath;
bool g_TriviaFolderMade = false;

// Alef to Tav in Windows-1255. The cast matters where char is signed, since these bytes would
// compare as negative.
bool IsHebrewLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0xE0 && u <= 0xFA;
}

// Cuts off markers, numbers and blanks before the text; a line without a Hebrew letter gives an
// empty string, which LoadText takes as no question or answer.
std::string FromFirstHebrewLetter(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (IsHebrewLetter(s[i])) return s.substr(i);
  return {};
}

void SingleBlanks(std::string& s) {
  std::size_t at;
  while ((at = s.find("  ")) != std::string::npos) s.erase(at, 1);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void SetQuizHost(QuizHost* host) { g_Host = host; }
QuizHost* GetQuizHost() { return g_Host; }

// ---- Reading a quiz book ------------------------------------------------------------------------

void QuizState::LoadText(const std::string& text) {
  // Sized once and reused, so loading another book does not move the elements; m_count alone tells
  // how many are valid.
  if (m_questions.empty()) m_questions.resize(kQuizMaxQuestions);
  m_count = 0;
  m_introduction.clear();
  bool inIntroduction = false;
  bool open = false;
  std::size_t pos = 0;
  while (pos < text.size() && m_count < kQuizMaxQuestions) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    // A line keeps at most 4095 bytes; the rest is skipped, because pos moves on to the real line
    // end.
    std::string raw = text.substr(pos, std::min<std::size_t>(end - pos, 4095));
    pos = end;
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) {
      // One line end: CR LF, LF or CR; an empty line between two ends stays a line.
      if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') pos += 2;
      else ++pos;
      break;
    }
    raw = TrimRight(raw);
    if (inIntroduction) {
      // A line of fewer than three bytes, such as an empty one, closes the introduction.
      if (raw.size() < 3) inIntroduction = false;
      else m_introduction += " " + raw;
    }
    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const char c = raw[first];
    const std::string line = raw.substr(first);
    if (c == '$') {
      inIntroduction = true;
      continue;
    }
    if (c == '@' || c == '#') {
      // Closes the current question, so lines after this marker are not taken as its answers until
      // the next question begins.
      open = false;
      continue;
    }
    if (c == '~') {
      std::string q = FromFirstHebrewLetter(line);
      if (q.empty()) {
        open = false;
        continue;
      }
      SingleBlanks(q);
      QuizQuestion& question = m_questions[m_count++];
      question = QuizQuestion{};
      question.text = q;
      open = true;
      continue;
    }
    if (!open) continue;
    // open is set only after m_count has grown, so the index is at least 0 here.
    QuizQuestion& question = m_questions[m_count - 1];
    std::string a = FromFirstHebrewLetter(line);
    if (a.empty() || question.answerCount >= kQuizMaxAnswers) continue;
    QuizAnswer& answer = question.answers[question.answerCount++];
    answer = QuizAnswer{};
    // Text from the first bracket on becomes the note, without its closing brackets; the part
    // before it stays as the answer.
    const std::size_t bracket = a.find('[');
    if (bracket != std::string::npos) {
      answer.note = a.substr(bracket + 1);
      answer.note.erase(std::remove(answer.note.begin(), answer.note.end(), ']'), answer.note.end());
      a = a.substr(0, bracket);
    }
    SingleBlanks(a);
    answer.text = a;
  }
}

bool QuizState::LoadBook(BookInfo* book) {
  if (m_questions.empty()) m_questions.resize(kQuizMaxQuestions);
  if (book && book == m_book && !(g_Host && g_Host->IsCtrlHeld())) return true;
  m_book = book;
  m_count = 0;
  m_introduction.clear();
  std::string text;
  if (!book || !book->owner || !plat::ReadFile(book->owner->path, text)) {
    // Forgetting the book makes the next call try the file again and not take the empty result as
    // loaded.
    m_book = nullptr;
    return false;
  }
  LoadText(text);
  return true;
}

int QuizState::GetQuestionCount(BookInfo* book) {
  LoadBook(book);
  return m_count;
}

// The reference points into the shared state, so its content changes when another book is loaded.
// A number out of range gives the empty question.
const QuizQuestion& QuizState::GetQuestion(BookInfo* book, int n) {
  LoadBook(book);
  if (n < 0 || n >= m_count) return m_empty;
  return m_questions[n];
}

std::string QuizState::GetIntroduction(BookInfo* book) {
  LoadBook(book);
  return m_introduction;
}

// ---- Users and configuration files --------------------------------------------------------------

void ResetQuizFiles() {
  g_UsersLoaded = false;
  g_UsersPath.clear();
  g_UsersConfig = ConfigFile();
  g_QuizConfig = ConfigFile();
  g_QuizConfigPath.clear();
  g_TriviaFolderMade = false;
  g_QuizState.Forget();
}

namespace {

void EnsureUsers() {
  if (g_UsersLoaded) return;
  // Set before the load, so the users file is read once until ResetQuizFiles, even if that read
  // fails.
  g_UsersLoaded = true;
  g_UsersPath = plat::JoinPath(g_UserDataFolder, "UsersConfig.txt");
  // A file that is no settings file reads as empty; the save puts a whole one in its place.
  g_UsersConfig.Load(g_UsersPath);
  g_UsersConfig.Save(g_UsersPath);
}

std::string UserKey(int uniqueId) { return "CurUserForBook-" + std::to_string(uniqueId); }

}  // namespace

int GetQuizUserForBook(int uniqueId) {
  EnsureUsers();
  const int user = g_UsersConfig.GetInt("LastUsersForBooks", UserKey(uniqueId), "0");
  // A stored number outside 0 to 7 falls back to user 0.
  return user >= 0 && user < kQuizMaxUsers ? user : 0;
}

void SetQuizUserForBook(int uniqueId, int user) {
  EnsureUsers();
  g_UsersConfig.SetInt("LastUsersForBooks", UserKey(uniqueId), user);
  g_UsersConfig.Save(g_UsersPath);
}

// Book 42 and user 3 give "TriviaConfig_Book00042_User3.cfg" in the Trivia folder.
std::string QuizConfigPath(int uniqueId, int user) {
  char name[64];
  std::snprintf(name, sizeof name, "TriviaConfig_Book%05d_User%d.cfg", uniqueId, user);
  return plat::JoinPath(plat::JoinPath(g_UserDataFolder, "Trivia"), name);
}

// Returns the one shared g_QuizConfig, so a pointer from an earlier call shows the new file once
// another book or user is opened. The file held before is not saved on a switch; call
// SaveQuizConfig first to keep changes.
ConfigFile* OpenQuizConfig(BookInfo* book) {
  if (!book) return nullptr;
  const int user = GetQuizUserForBook(book->uniqueId);
  if (!g_TriviaFolderMade) {
    plat::MakeFolders(plat::JoinPath(g_UserDataFolder, "Trivia"));
    g_TriviaFolderMade = true;
  }
  const std::string path = QuizConfigPath(book->uniqueId, user);
  if (g_QuizConfigPath == path) return &g_QuizConfig;
  g_QuizConfig.Load(path);
  g_QuizConfigPath = path;
  // Saving at once shows whether the file can be written. On failure the path is cleared, so
  // SaveQuizConfig does nothing and the next open starts afresh.
  if (!g_QuizConfig.Save(path)) {
    g_QuizConfigPath.clear();
    return nullptr;
  }
  return &g_QuizConfig;
}

void SaveQuizConfig() {
  if (!g_QuizConfigPath.empty()) g_QuizConfig.Save(g_QuizConfigPath);
}

// ---- The answer order ---------------------------------------------------------------------------

namespace {

// The C standard's sample generator, written out so that an order is the same everywhere.
std::uint32_t g_OrderState = 1;
void SeedOrder(int seed) { g_OrderState = static_cast<std::uint32_t>(seed); }
int NextOrder() {
  g_OrderState = g_OrderState * 1103515245u + 12345u;
  // Takes the upper bits, as the low bits of such a generator repeat in short cycles. The result
  // lies between 0 and 32767.
  return static_cast<int>((g_OrderState / 65536u) % 32768u);
}

}  // namespace

// The table is static: the next call overwrites it, and entries from count on are -1. The same
// count and seed give the same order.
const int* QuizAnswerOrder(int count, int seed) {
  static int table[256];
  std::fill(std::begin(table), std::end(table), -1);
  count = std::clamp(count, 0, 256);
  SeedOrder(seed);
  int placed = 0;
  while (placed < count) {
    // Draws positions until a free one turns up. With seed 1 and count 4 the first draw is 16838,
    // and 16838 % 4 = 2 puts the right answer, number 0, at position 2. A count of 0 never gets
    // here, so there is no division by zero.
    const int slot = NextOrder() % count;
    if (table[slot] == -1) table[slot] = placed++;
  }
  return table;
}

int QuizTitleSum(const std::string& title) {
  int sum = 0;
  // The signed cast gives the same sum on every platform: a Hebrew byte such as 0xE0 counts as
  // -32. Another sum would give a printed test another answer order.
  for (char c : title) sum += static_cast<signed char>(c);
  return sum;
}

// ---- The line filter ----------------------------------------------------------------------------

namespace {
bool g_FilterInHeader = false;
int g_FilterQuestion = 0;
int g_FilterAnswer = 0;
}  // namespace

// Lines with a marker, header lines and lines of up to four bytes come back unchanged; others
// become a table row with a picture. The first answer after a question gets the right picture and
// a link to that question, later ones the wrong picture.
std::string FormatQuizBookLine(const std::string& line) {
  const char c = line.empty() ? '\0' : line[0];
  if (c == '$') {
    g_FilterInHeader = true;
    // The numbering restarts only at this marker, so a book shown again counts from 1 when its
    // text begins with it.
    g_FilterQuestion = 0;
    return line;
  }
  if (c == '@' || c == '#') {
    g_FilterAnswer = 0;
    return line;
  }
  if (c == '~') {
    g_FilterAnswer = 0;
    g_FilterInHeader = false;
    ++g_FilterQuestion;
    return line;
  }
  if (g_FilterInHeader) return line;
  ++g_FilterAnswer;
  if (line.size() <= 4) return line;
  const bool first = g_FilterAnswer == 1;
  // The size is 17 at 100 percent zoom and 2550 / 100 = 25 at 150, rounded down.
  const int size = (g_Host ? g_Host->Zoom() : 100) * 17 / 100;
  const COLORREF colour = g_Host ? g_Host->TextColor2() : RGB(0, 0, 128);
  char rgb[40];
  std::snprintf(rgb, sizeof rgb, "RGB(%d,%d,%d)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  static const std::string question = cp1255::W("(שאלה"), remark = cp1255::W("(הערה: ");
  std::string prefix;
  // The link carries the question number from 0, as GetQuestion counts, while the visible number
  // starts at 1.
  if (first)
    prefix = "<small><small style='color:gray;'><br style='line-height:8px;'><a href='#trivia_goto=" +
             std::to_string(g_FilterQuestion - 1) + "!' style='text-decoration:none;'>" + question + " <small>" +
             std::to_string(g_FilterQuestion) + "</small>)</small></small></a><P>";
  std::string text = prefix +
                     "<p><table><tbody><tr><td width=16>&nbsp</td><td width=26 valign='top'><img width=20 height=20  "
                     "src='../pics/" +
                     (first ? "right22.bmp" : "wrong22.bmp") + "'></td><td style='font-size:" + std::to_string(size) +
                     ";'>  " + line + "</td></tr></tbody></table>";
  std::string out;
  for (char ch : text) {
    // Brackets in the line become a small coloured remark; the markup built above contains none,
    // so only the book's own are replaced.
    if (ch == '[') out += std::string("<br><small><small style='color:") + rgb + ";'>" + remark;
    else if (ch == ']') out += ")</small></small>";
    else out += ch;
  }
  return out;
}
