// Quizzes: a book whose title begins with "חידון" read into questions and answers (the right
// answer first), the seeded answer order, each user's progress and settings per book
// ("Trivia/TriviaConfig_Book<id>_User<n>.cfg", the current user in "UsersConfig.txt"), the quiz
// page with its "trivia_" commands, the printable test with its answer sheets, and the filter
// that marks the answers when the quiz book is shown as text. The window side (showing the
// page, the Ctrl key, the pictures, the title dialog) is QuizHost.
//
// Text is Windows-1255.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/draw/Color.h"

class ConfigFile;
struct BookInfo;

constexpr int kQuizMaxQuestions = 5000;
constexpr int kQuizMaxAnswers = 10;
constexpr int kQuizMaxUsers = 8;
constexpr int kQuizMaxVoice = 3;
constexpr int kQuizMaxOnWrong = 2;
constexpr int kQuizMinPageSize = 1;
constexpr int kQuizMaxPageSize = 15;
constexpr int kQuizDefaultPageSize = 4;

struct QuizAnswer {
  std::string text;
  std::string note;
};

struct QuizQuestion {
  std::string text;
  QuizAnswer answers[kQuizMaxAnswers];
  std::uint8_t answerCount = 0;
};

class QuizState {
 public:
  // Reads the book unless it is the one read last (Ctrl held reads it again).
  bool LoadBook(BookInfo* book);
  int GetQuestionCount(BookInfo* book);
  const QuizQuestion& GetQuestion(BookInfo* book, int n);
  std::string GetIntroduction(BookInfo* book);
  // Forgets the book read last (the next load reads the file).
  void Forget() { m_book = nullptr; }
  // Reads a quiz book's text (tests and the loader).
  void LoadText(const std::string& text);

 private:
  std::vector<QuizQuestion> m_questions;
  int m_count = 0;
  BookInfo* m_book = nullptr;
  std::string m_introduction;
  QuizQuestion m_empty;
};

extern QuizState g_QuizState;
extern ConfigFile g_UsersConfig;
extern ConfigFile g_QuizConfig;
extern std::string g_QuizConfigPath;
extern bool g_QuizPrintable;
extern int g_QuizPrintStep;
extern std::string g_QuizPrintTitle;

// The window side of the quizzes.
class QuizHost {
 public:
  virtual ~QuizHost() = default;
  virtual bool IsCtrlHeld() { return false; }
  virtual bool EditingModes() { return false; }  // developer or co-editor mode
  // The right or wrong picture, faded over the pane; wrongLong: the longer wrong picture.
  virtual void ShowAnswerPicture(const std::string& /*path*/, bool /*wrongLong*/) {}
  // Sets the page state that shows the next opening of the quiz book as text.
  virtual void ShowAllAnswersNext() {}
  // Shows the page in the pane and tab (pane -1: a tab already showing the title, else the
  // active pane) with "#EntryPoint", under title, as the book's page.
  virtual void ShowQuizPage(const std::string& /*path*/, const std::string& /*title*/, BookInfo* /*book*/, int /*pane*/,
                            int /*tab*/) {}
  // Asks for a text; false on cancel.
  virtual bool AskText(const std::string& /*prompt*/, std::string& /*text*/) { return false; }
  virtual std::string PageFontFamily() { return {}; }
  virtual int BaseFontSize() { return 16; }
  virtual int Zoom() { return 100; }
  virtual COLORREF TextColor1() { return RGB(0, 0, 0); }
  virtual COLORREF TextColor2() { return RGB(0, 0, 128); }
};

void SetQuizHost(QuizHost* host);
QuizHost* GetQuizHost();

// ---- Files ----
int GetQuizUserForBook(int uniqueId);
void SetQuizUserForBook(int uniqueId, int user);
std::string QuizConfigPath(int uniqueId, int user);
ConfigFile* OpenQuizConfig(BookInfo* book);
void SaveQuizConfig();
// Forgets the users file and the quiz file held (a fresh process).
void ResetQuizFiles();

// Entry i: the number of the answer shown at position i (0 is the right one).
const int* QuizAnswerOrder(int count, int seed);
// The byte sum (bytes taken as signed) of a title: the printed test's seed base.
int QuizTitleSum(const std::string& title);

// ---- The page and its commands ----
const std::string& QuizPagePath();
// Builds the quiz page (or the printable test) of the book and shows it; false when the
// configuration file cannot be opened.
bool BuildQuizPage(BookInfo* book, int pane, int tab);
// A whole "trivia_" command; true when the book is to be opened again.
bool OnQuizCommand(BookInfo* book, const std::string& command);
bool ExecuteQuizCommand(ConfigFile& config, BookInfo* book, const std::string& command);
bool WriteQuizPage(ConfigFile& config, BookInfo* book, int pane, int tab);
void WriteQuizNavigationBar(std::string& page, int count);
std::string QuizSkipLink(int n, const std::string& text, const std::string& title, COLORREF colour);
std::string QuizGotoLink(int n, const std::string& text, const std::string& title, COLORREF colour);
std::string QuizCheckboxLink(const std::string& key, int picture, bool checked, const std::string& text,
                             const std::string& title);
std::string QuizUserLink(const char* format, int n, const std::string& title);
std::string QuizVoiceLink(int n, const std::string& text, const std::string& title);
std::string QuizOnWrongLink(int n, const std::string& text, const std::string& title);
// "<program>/voice/trivia/<word><n>.wav".
std::string QuizSoundPath(const std::string& word, int n);

// ---- The printable test ----
bool WritePrintableQuizPage(ConfigFile& config, BookInfo* book, int pane, int tab);
bool ExecutePrintableQuizCommand(ConfigFile& config, BookInfo* book, const std::string& command);
std::string FormatPrintablePageFrame(int part, int page, int columns, bool sizeLinks);
void WriteQuizAnswerSheet(std::string& page, int count, const std::vector<int>* key);
std::string QuizPrintableCheckboxLink(const std::string& key, int picture, bool checked, const std::string& text,
                                      const std::string& title);

// ---- The line filter of a quiz book shown as text ----
std::string FormatQuizBookLine(const std::string& line);
