// The diary page: banner and toolbar, the jump strip, one block for every shown day, and the
// weekly-average charts of the grade subjects; and the "mare_" commands of its links. The
// window side (showing the page, menus, dialogs, the Ctrl key) is reached through DiaryHost.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "calendar/Diary.h"

class DibCanvas;
struct BookInfo;

constexpr int kDiaryRowCapacity = 256;
constexpr int kDiaryCellCapacity = 256;
constexpr int kDiaryExtraGroupCapacity = 256;
constexpr int kDiaryChartWidth = 600;
constexpr int kDiaryChartRowHeight = 33;
constexpr int g_DiaryChartTitleBand = 32;
constexpr int g_DiaryChartLabelBand = 22;

struct DiaryCell {
  std::string group;
  std::string item;
  int kind = 0;
};

extern DiaryEntry g_DiaryRows[kDiaryRowCapacity];
extern int g_DiaryRowCount;
extern DiaryCell g_DiaryCells[kDiaryCellCapacity];
extern int g_DiaryCellCount;
extern std::string g_DiaryExtraGroups[kDiaryExtraGroupCapacity];
extern int g_DiaryExtraGroupCount;
extern int g_DiaryRefreshMode;
extern std::time_t g_DiaryRefreshTime;
extern unsigned char g_DiaryFirstBuild;

// Stands in the grade links of a cell until the layout puts the row's colour there.
extern const std::string kDiaryColorPlaceholder;

// What the diary needs of the main window.
class DiaryHost {
 public:
  virtual ~DiaryHost() = default;
  // Clears the main window's one-shot "open the next page in a new tab".
  virtual void ClearOpenInNewTab() {}
  // The main window's page font family.
  virtual std::string PageFontFamily() { return {}; }
  // Brings a tab that shows the diary to the front.
  virtual void ActivateDiaryTab() {}
  // Shows the page file in the pane's tab (pane -1: the active pane; tab -1: its current tab)
  // as the book's page; entryPoint appends "#EntryPoint". Returns the path shown.
  virtual std::string ShowDiaryPage(const std::string& path, const std::string& title, bool entryPoint, BookInfo* book,
                                    int pane, int tab) = 0;
  // Renders the pane's current tab again, at its scroll position.
  virtual void RefreshDiaryTab(int pane) = 0;
  // Reloads the pane's current page at its top.
  virtual void ReloadDiaryTop(int pane) = 0;
  // A popup menu at the mouse; an empty item is a separator. The chosen index or -1.
  virtual int PickFromMenu(const std::vector<std::string>& items) = 0;
  virtual bool IsCtrlHeld() = 0;
  // The text editor; text uses CR LF. False on cancel.
  virtual bool EditDiaryTextDialog(const std::string& title, std::string& text) = 0;
  virtual bool EditDiarySettingsDialog(DiarySettingsValues& values) = 0;
};

void SetDiaryHost(DiaryHost* host);
DiaryHost* GetDiaryHost();

// The page's own file and title.
std::string DiaryPagePath();
const std::string& DiaryPageTitle();

// ---- The page ----
// Builds the page and shows it through the host; out is the page's path, empty on failure.
void BuildDiaryPage(std::string* out, BookInfo* book, int pane, int tab);
void DiaryPeriodLabel(std::string* out, int months);

// ---- Day blocks ----
void WriteDiaryDayBlock(std::string& page, const HebrewDate& day, bool isToday, int year, bool pastToday,
                        bool currentYear, bool selected, int daysSince);
bool BuildDiaryCell(int day, int month, std::string* group, std::string* item, int* kind, std::string* html,
                    bool showEmpty, bool editable, int cell);
bool CompareDiaryRows(const DiaryEntry& a, const DiaryEntry& b);
void SortDiaryRows(DiaryEntry* rows, int count);
void WriteDiaryRowsTable(std::string& page, bool editable, int day, int month, int year);
void WriteDiaryRowsCompact(std::string& page, bool editable, int day, int month, int year);
// '<' and '>' of a subject's text (its '&' begins the quote escapes).
std::string EscapeDiarySubject(const std::string& text);
// '<', '>' and '&' of an entry text, except its "<br>" line breaks.
std::string EscapeDiaryText(const std::string& text);

// ---- Charts ----
// Draws every chart row, saves one picture per group in g_MareGraphsFolder and writes the
// section into the page.
void WriteDiaryChartSection(std::string& page);
void DrawDiaryWeeklyChart(DibCanvas* dc, int width, int rowHeight, const std::string& imagePath,
                          const DiarySubject* subject, int position, int top, bool groupEnd, bool groupStart);
int SplitIntoLines(const std::string& text, int wordsPerLine, std::string lines[], int lastLine);
std::string DiaryChartPath(int year, int n);

// ---- Commands ----
void OnDiaryCommand(const std::string& command, int pane);
void RefreshDiary(int mode, int pane);
bool EditDiaryText(int cell);
void SetDiaryGrade(int cell, int grade);
bool ChooseDiaryLayout();
bool ChooseDiaryPeriod();
bool ChooseDiaryYear();
bool EditDiarySettings();
