/*
 * Builds the diary of one Hebrew year as an HTML page with weekly bar charts, and carries out the
 * commands of the page's links. OnDiaryCommand changes the model or a view setting and calls
 * RefreshDiary, which leaves a mode for the next BuildDiaryPage. That build walks the days of the
 * year and gathers each shown day's rows in g_DiaryRows, then sorts and writes them. While the
 * selected day is written, its rows are also noted in g_DiaryCells. Their index there is the
 * number inside the edit links, so a later click finds its entry only through the table left by
 * the last build.
 */
#include "calendar/DiaryPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/browser/PageCommand.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/DibCanvas.h"
#include "skin/Gradients.h"

// Working space for a single day block, refilled by WriteDiaryDayBlock. Here the text field holds
// the finished HTML of the value, not the user's text.
DiaryEntry g_DiaryRows[kDiaryRowCapacity];
int g_DiaryRowCount = 0;
// The editable cells of the selected day. They must outlive the build, because a click that
// arrives later names a cell by its index in this table.
DiaryCell g_DiaryCells[kDiaryCellCapacity];
int g_DiaryCellCount = 0;
// Groups that occur in entries of the year but have no subject in the settings. SortDiaryRows adds
// to them as it meets them, and the order of meeting decides where they stand.
std::string g_DiaryExtraGroups[kDiaryExtraGroupCapacity];
int g_DiaryExtraGroupCount = 0;
// The mode left by RefreshDiary for the next build, from 1 to 4; 0 means that none is waiting.
int g_DiaryRefreshMode = 0;
std::time_t g_DiaryRefreshTime = 0;
unsigned char g_DiaryFirstBuild = 1;

// Stands in a cell's HTML for the row colour, which is known only when the row is written.
// WithColor puts the real colour in its place, and the control character keeps it apart from typed
// text.
const std::string kDiaryColorPlaceholder = std::string("$$\x01") + "ZZZZZZZZZ";

namespace {

DiaryHost* g_Host = nullptr;

std::string Rgb(int r, int g, int b) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", r, g, b);
  return buf;
}

std::string Num(int n) { return std::to_string(n); }

// Gives only the opening tag, so the caller must write the closing one. Day 5 of month 3 in 5784
// gives #mare_select_5_3_5784!, the form that OnDiaryCommand reads back.
std::string SelectLink(int day, int month, int year) {
  return "<a href='#mare_select_" + Num(day) + "_" + Num(month) + "_" + Num(year) + "!'>";
}

std::string WithColor(const std::string& html, const std::string& colour) {
  std::string out = html;
  ReplaceAll(out, kDiaryColorPlaceholder, colour);
  return out;
}

// Takes the first day of the year and formats it with the year part alone.
std::string YearText(int year) {
  HebrewDate d;
  d.Reset();
  d.TrySet(1, 1, year, true);
  std::string s;
  d.Format(&s, false, true, false, false);
  return s;
}

// Subject names are held with their quotes as HTML entities. The charts draw plain text, where an
// entity would show up letter by letter.
std::string Unescape(const std::string& text) {
  std::string s = text;
  ReplaceAll(s, "&#39;", "'");
  ReplaceAll(s, "&quot;", "\"");
  return s;
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// The rows that stand in a block: appended while fewer than the capacity exist.
void AppendRow(int kind, const std::string& group, const std::string& item, std::string html,
               const std::string& description) {
  // A row beyond the capacity is dropped without notice.
  if (g_DiaryRowCount >= kDiaryRowCapacity) return;
  DiaryEntry& r = g_DiaryRows[g_DiaryRowCount++];
  // The slot may still hold a row of the previous day block, so it is emptied before the new
  // values go in.
  r = DiaryEntry{};
  r.kind = kind;
  r.group = group;
  r.item = item;
  r.text = std::move(html);
  r.description = description;
}

void AppendCell(const std::string& group, const std::string& item, int kind) {
  // A cell that finds no room is not recorded, and its number then equals the count, which
  // FindCellEntry refuses.
  if (g_DiaryCellCount >= kDiaryCellCapacity) return;
  g_DiaryCells[g_DiaryCellCount++] = DiaryCell{group, item, kind};
}

// The entry of a cell of the selected day: found, or appended while the day has room.
DiaryEntry* FindCellEntry(int cell, bool* full) {
  // Null has several causes, and *full singles out the one the user must be told about: the day
  // has no room for another entry.
  if (full) *full = false;
  if (cell < 0 || cell >= g_DiaryCellCount) return nullptr;
  const DiaryCell& c = g_DiaryCells[cell];
  DiaryDayRecord* r = DiaryDayOf(DiarySelectedDay().GetDay(), DiarySelectedDay().GetMonth());
  if (!r) return nullptr;
  // Group, item and kind must all agree, since a grade subject and a text subject may share the
  // same names.
  for (int i = 0; i < r->count; ++i) {
    DiaryEntry& e = r->entries[i];
    if (e.group == c.group && e.item == c.item && e.kind == c.kind) return &e;
  }
  if (r->count >= kDiaryEntriesPerDay) {
    if (full) *full = true;
    return nullptr;
  }
  DiaryEntry& e = r->entries[r->count++];
  // Slots past the count can hold leftovers. The new entry starts with grade 0 and no text, and
  // the caller fills it in.
  e = DiaryEntry{};
  e.kind = c.kind;
  e.group = c.group;
  e.item = c.item;
  return &e;
}

void StoreSetting(const char* key, int value) {
  g_DiaryConfig.SetInt("General", key, value);
  SaveDiarySettings();
}

}  // namespace

void SetDiaryHost(DiaryHost* host) { g_Host = host; }
DiaryHost* GetDiaryHost() { return g_Host; }

std::string DiaryPagePath() { return MakeTempHtmlPath("DiaryTempHtml0"); }

const std::string& DiaryPageTitle() { return W1255("מארי דחושבנא"); }

// The ampersand is left alone because subject names already contain entities such as &#39;, which
// would otherwise be escaped twice and shown as code.
std::string EscapeDiarySubject(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Makes typed text harmless to the markup while keeping its line breaks: "a<br><b>" becomes
// "a<br>&lt;b&gt;". Unlike subject names, this text has its ampersands escaped too.
std::string EscapeDiaryText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only the exact lower-case form counts as a line break; "<BR>" is escaped like other text.
    if (c == '<' && text.compare(i, 4, "<br>") == 0) {
      out += "<br>";
      // Together with the loop's own step this passes over the four characters of the break.
      i += 3;
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

// 0 stands for the whole year. From 1 to 13 the label counts days, 30 to a month, so 2 reads as
// 60, the same measure BuildDiaryPage uses for its window.
void DiaryPeriodLabel(std::string* out, int months) {
  if (months == 0) *out = W1255("הצג-כל-השנה");
  else if (months >= 1 && months <= 13) *out = "<small>" + Num(months * 30) + "</small>" + W1255("-יום אחרונים");
  else *out = W1255("הצג-") + Num(months) + W1255("-חודשים");
}

// ---- Day blocks ----------------------------------------------------------------------------

bool BuildDiaryCell(int day, int month, std::string* group, std::string* item, int* kind, std::string* html,
                    bool showEmpty, bool editable, int cell) {
  // Works in two ways. With an item given, it looks up that subject's entry; with an empty item,
  // it takes the next unused entry and hands its group, item and kind back through the pointers.
  // False means that no row is to be written, and *html is then not meant for use.
  DiaryDayRecord* r = DiaryDayOf(day, month);
  if (!r) return false;
  DiaryEntry* entry = nullptr;
  if (!item->empty()) {
    for (int i = 0; i < r->count; ++i) {
      DiaryEntry& e = r->entries[i];
      if (e.item == *item && e.group == *group && e.kind == *kind) {
        entry = &e;
        break;
      }
    }
    // Marked even if the row turns out to be hidden below, so that the later search for entries
    // without a subject does not bring it up again.
    if (entry) entry->used = 1;
  } else {
    for (int i = 0; i < r->count; ++i) {
      DiaryEntry& e = r->entries[i];
      if (e.used) continue;
      // Kind 2 asks for whatever is not text, which takes in grades and also unknown kinds read
      // from a file. Kind 1 asks for texts alone.
      if (*kind == 2 ? e.kind != 1 : e.kind == *kind) {
        entry = &e;
        break;
      }
    }
    if (!entry) return false;
    entry->used = 1;
    *group = entry->group;
    *item = entry->item;
    *kind = entry->kind;
  }
  // A subject without an entry gets a row only where empty lines are wanted; on the selected day
  // that row is what the user clicks to make the entry.
  if (!entry && !showEmpty) return false;
  // Empty means a text of no length or a grade of 0. An entry of another kind is not tested and
  // passes.
  if (entry && !showEmpty) {
    if (entry->kind == 1 && entry->text.empty()) return false;
    if (entry->kind == 0 && entry->grade == 0) return false;
  }
  const bool compact = g_DiaryLayoutMode == 0;
  std::string& h = *html;
  h.clear();
  // Kind 0 gives the five grade marks; any other kind is drawn as a text box.
  if (*kind == 0) {
    h += "&nbsp;&nbsp;&nbsp;";
    for (int g = 1; g <= 5; ++g) {
      // Cell 7 with grade 3 gives the id grade_7_3 and the link #mare_set_grade_7_3!, from which
      // OnDiaryCommand reads the cell and then the grade.
      const std::string id = "grade_" + Num(cell) + "_" + Num(g);
      std::string attribute;
      if (editable) {
        attribute = " id='" + id + "' ";
        h += "<a href='#mare_set_" + id + "!' onclick='SetGrade(" + Num(cell) + "," + Num(g) + ",\"" +
             kDiaryColorPlaceholder + "\");' >";
      }
      if (entry && entry->grade == g) h += "<span " + attribute + " class='selected' style='color:RGB(255,255,255);'>";
      else h += "<span " + attribute + ">";
      h += compact ? "<small>&nbsp;" + Num(g) + "&nbsp;</small>" : "&nbsp; " + Num(g) + " &nbsp;";
      h += "</span>";
      if (!compact) h += "&nbsp;&nbsp;&nbsp;";
      if (editable) h += "</a>";
    }
  } else {
    // A blank text becomes a non-breaking space, so that the box is not left without content.
    std::string content = entry && !IsBlankText(entry->text) ? EscapeDiaryText(entry->text) : "&nbsp;";
    // Must follow the escaping, which would otherwise turn these new breaks into visible text.
    ReplaceAll(content, "\r\n", "<br>");
    const bool notes = *group == DiaryNotesName();
    // Every text cell reads right to left, the notes and the other subjects alike: the reader
    // writes Hebrew, and a left-to-right box puts it at the left edge. The box itself keeps its
    // place, which its cell's direction decides.
    const char* dir = "rtl";
    // The notes box takes the full width; other text boxes have a fixed width of 75 pixels in the
    // compact layout and 175 in the larger ones.
    const char* style;
    if (notes && compact)
      style =
          "cursor: pointer; text-align: justify; color:black; font-size:14px;  width:100%; margin-left:5px; "
          "margin-right:5px; padding-right:10px; padding-left:10px; margin-top:4px; border-style:solid; "
          "border-width:1px";
    else if (notes)
      style =
          "cursor: pointer; text-align: justify;color:black;  width:100%; margin-top:3px; margin-bottom:3px; "
          "margin-left:0px; margin-right:0px; padding-right:5px; padding-left:5px; border-style:solid; "
          "border-width:1px";
    else if (compact)
      style =
          "cursor: pointer; width:75px; margin-left:11px; margin-right:55px; padding-right:5px; "
          "padding-left:5px; border-style:solid; border-width:1px";
    else
      style =
          "cursor: pointer; width:175px; margin-left:11px; margin-right:55px; padding-right:9px; "
          "padding-left:9px; border-style:solid; border-width:1px";
    // Only the editable box carries a link of its own. The plain box has none, because the table
    // writers wrap it in a link that selects the day.
    if (editable)
      h += "<a href='#mare_set_text_" + Num(cell) + "!'> <div dir='" + dir +
           "' width='100%' style=' background-color:RGB(216,255,255); border-color:RGB(150,205,205); " + style +
           "'><b>" + content + "</b></div></a>";
    else
      h += std::string("<div dir='") + dir + "' width='100%' style=' border-color:RGB(200,200,200); " +
           "background-color:RGB(240,240,240); " + style + "'><b>" + content + "</b></div>";
  }
  return true;
}

// Orders by group, then by the place the row had before sorting, so the sequence inside a group is
// kept.
bool CompareDiaryRows(const DiaryEntry& a, const DiaryEntry& b) {
  if (a.groupOrder != b.groupOrder) return a.groupOrder < b.groupOrder;
  return a.position < b.position;
}

// Brings the rows of a group together even when they were collected in different passes. A group
// takes the index of its first subject: with subjects at 3 and 10 its order is 3 for both.
void SortDiaryRows(DiaryEntry* rows, int count) {
  for (int i = 0; i < count; ++i) {
    DiaryEntry& row = rows[i];
    int order = -1;
    for (int s = 0; s < g_DiarySubjectCount; ++s)
      if (g_DiarySubjects[s].group == row.group) {
        order = s;
        break;
      }
    // A group missing from the subject table is numbered from 1000 in order of appearance. Subject
    // indexes stay below 512, so such groups come after the groups of the settings.
    if (order < 0) {
      int n = -1;
      for (int k = 0; k < g_DiaryExtraGroupCount; ++k)
        if (g_DiaryExtraGroups[k] == row.group) {
          n = k;
          break;
        }
      if (n < 0 && g_DiaryExtraGroupCount < kDiaryExtraGroupCapacity) {
        n = g_DiaryExtraGroupCount;
        g_DiaryExtraGroups[g_DiaryExtraGroupCount++] = row.group;
      }
      order = n < 0 ? 255 : 1000 + n;
    }
    row.groupOrder = static_cast<std::uint16_t>(order);
    // The place is recorded before sorting, and CompareDiaryRows depends on it.
    row.position = static_cast<std::uint16_t>(i);
  }
  std::stable_sort(rows, rows + count, CompareDiaryRows);
}

// Serves the medium and the high layout. Medium puts the group name in a first column beside its
// first row and shades alternate rows; high gives each group a heading line and indents the items
// under it.
void WriteDiaryRowsTable(std::string& page, bool editable, int day, int month, int year) {
  const bool medium = g_DiaryLayoutMode == 1;
  page += "<table width='100%' style='font-size:16px;'><tbody>";
  // A start value unlike an ordinary group name. An empty string would make a first row without a
  // group look like the continuation of a group, and its heading would be lost.
  std::string previous = "Zzzz";
  for (int i = 0; i < g_DiaryRowCount; ++i) {
    const DiaryEntry& row = g_DiaryRows[i];
    // Light blue for the selected day and grey for the others.
    const int base[3] = {editable ? 193 : 235, editable ? 255 : 235, editable ? 255 : 235};
    const std::string groupColor = Rgb(Clamp255(base[0] - 15), Clamp255(base[1] - 15), Clamp255(base[2] - 15));
    // Odd rows of the medium layout are 15 darker, so a blue row goes from 193,255,255 to
    // 178,240,240.
    const int darker = medium && (i % 2 == 1) ? 15 : 0;
    const std::string bg = Rgb(Clamp255(base[0] - darker), Clamp255(base[1] - darker), Clamp255(base[2] - darker));
    std::string group = row.group;
    if (medium && group.empty()) group = W1255("כללי");
    const bool newGroup = group != previous;
    const std::string shown = EscapeDiarySubject(DiaryShownName(group));
    const bool notesRow = row.group == DiaryNotesName();
    if (!medium && newGroup)
      page += "<tr><td style='padding-top:10px; background-color:" + groupColor + ";' colspan='2'><b><nobr>" + shown +
              "</nobr></b></td></tr>";
    previous = group;
    page += "<tr>";
    const std::string title = editable ? " title='" + EscapeDiarySubject(row.description) + "' " : "";
    const std::string item = EscapeDiarySubject(DiaryShownName(row.item));
    if (medium) {
      const std::string label = newGroup ? shown : "";
      // The notes row has no item cell; its value spans the columns instead.
      if (notesRow)
        page += "<td valign='top' style='background-color:" + bg + ";'> <b><nobr>" + label + "</nobr></b></td>";
      else
        page += "<td valign='top' style='background-color:" + bg + ";' > <b><nobr>" + label +
                "</nobr></b></td><td valign='top' style='background-color:" + bg + ";' " + title + "> <nobr>" + item +
                "</nobr></td>";
    } else if (!notesRow) {
      page += "<td style='background-color:" + bg + ";' " + title + "><nobr>&nbsp; &nbsp; " + item + "</nobr></td>";
    }
    // On a day that is not selected, the whole value becomes a link that selects the day. The
    // selected day's values hold links themselves, and links cannot be nested.
    if (!editable) page += SelectLink(day, month, year);
    const std::string value = WithColor(row.text, bg);
    // The left-to-right cell keeps the grades running from 1 to 5, while the text boxes set their
    // own direction.
    if (notesRow) page += "<td colspan='4' style='background-color:" + bg + ";' dir='ltr'>" + value + "</td></tr>";
    else page += "<td style='background-color:" + bg + ";' dir='ltr'>" + value + "</td></tr>";
    if (!editable) page += "</a>";
  }
  page += "</tbody></table>";
}

// Places two subjects side by side on each line, each as a label cell and a value cell, and sets
// the notes below the table.
void WriteDiaryRowsCompact(std::string& page, bool editable, int day, int month, int year) {
  const std::string L = "<td width='21%' style=' padding:0px; padding-right:15px; padding-left:4px; ' valign='top'>";
  const std::string V = "<td width='13%' style=' padding:0px;' dir='ltr' valign='top'>";
  const std::string filler = L + "&nbsp;</td>" + V + "&nbsp;</td>";
  page += "<table width='100%' style='font-size:14px;'><tbody>";
  std::string previous = "Zzzz";
  // The number of subjects already on the open table row; 0 means that no row is open.
  int column = 0;
  // Held back during the loop and written after the table is closed, so that the notes box can use
  // the full width.
  std::string notesValue;
  const int c = editable ? 193 : 235;
  const std::string bg = editable ? Rgb(193, 255, 255) : Rgb(235, 235, 235);
  const std::string header = editable ? Rgb(c - 20, 255 - 20, 255 - 20) : Rgb(c - 20, c - 20, c - 20);
  for (int i = 0; i < g_DiaryRowCount; ++i) {
    const DiaryEntry& row = g_DiaryRows[i];
    std::string group = row.group.empty() ? W1255("כללי") : row.group;
    const std::string shown = EscapeDiarySubject(DiaryShownName(group));
    if (group != previous) {
      // A group may end halfway through a row. With three items the second row holds one, and a
      // filler pair completes it before the next heading starts.
      if (column != 0) {
        for (; column < 2; ++column) page += filler;
        page += "</tr>";
      }
      page +=
          "<tr><td style='padding-top:4px; padding-bottom:4px; padding-right:4px; margin-bottom:2px; "
          "background-color:" +
          header + ";' colspan='6'>";
      page += editable ? "<b style='color:RGB(138,176,176); font-size:16px;'><nobr>" + shown + "</nobr></b>"
                       : "<b style='color:RGB(160,160,160); font-size:16px;'><nobr>" + shown + "</nobr></b>";
      page += "</td></tr>";
      column = 0;
    }
    previous = group;
    const std::string item = EscapeDiarySubject(DiaryShownName(row.item));
    const std::string value = WithColor(row.text, bg);
    if (row.group == DiaryNotesName()) {
      notesValue = value;
      continue;
    }
    if (column == 0) page += "<tr>";
    std::string label = L;
    // The label's opening tag ends in a bracket. It is cut off so that the title can go inside the
    // tag, and the replacement closes the tag again.
    if (editable) label.replace(label.size() - 1, 1, "title='" + EscapeDiarySubject(row.description) + "' >");
    page += label + item + "</td>" + V;
    if (!editable) page += SelectLink(day, month, year);
    page += value;
    if (!editable) page += "</a>";
    page += "</td>";
    if (++column == 2) {
      page += "</tr>";
      column = 0;
    }
  }
  // The same completion for the last group, which has no following heading to trigger it.
  if (column != 0) {
    for (; column < 2; ++column) page += filler;
    page += "</tr>";
  }
  page += "</tbody></table>";
  // As in the table, the value is wrapped in a selecting link only when it has no edit link of its
  // own.
  if (!notesValue.empty()) {
    if (!editable) page += SelectLink(day, month, year);
    page += notesValue;
    if (!editable) page += "</a>";
  }
}

// Writes the heading of a day and then its rows. Collecting, sorting and writing are separate
// steps because the order of groups is known only after the rows are collected.
void WriteDiaryDayBlock(std::string& page, const HebrewDate& day, bool isToday, int year, bool pastToday,
                        bool currentYear, bool selected, int daysSince) {
  (void)year;
  g_DiaryRowCount = 0;
  // Only the selected day starts the cell table anew. The blocks written after it leave the table
  // alone, so at the end of the build it still describes the selected day.
  if (selected) g_DiaryCellCount = 0;
  std::string label;
  if (isToday) label = W1255("היום");
  else if (daysSince == 1) label = W1255("אתמול");
  else if (daysSince == 2) label = W1255("שלשום");
  std::string dateText;
  day.Format(&dateText, true, true, true, true);
  std::string heading = dateText;
  if (!label.empty()) {
    // An offset of -1 means that the diary still counts the calendar's previous day as today; the
    // dots after the label show this.
    if (g_DiaryDayOffset == -1) heading = dateText + " &nbsp; <b>( " + label + "</b><small>...</small> <b>)</b>";
    else heading = dateText + " &nbsp; <b>( " + label + " )</b>";
  }
  const char* titleColor = isToday ? "blue" : pastToday ? "RGB(200,200,200)" : "black";
  page += selected ? "<div style='background-color:RGB(193,255,255);padding:0px; margin:0px; border-style:solid; "
                     "border-width:2px; border-color:RGB(131,175,175);'>"
                   : "<div style='background-color:RGB(240,240,240);padding:0px; margin:0px; border-style:solid; "
                     "border-width:2px; border-color:RGB(150,150,150);'>";
  page += std::string("<span style='color:") + titleColor + ";'>";
  page += "<table width='100%' style='margin-bottom:0px;'><tbody><tr><td><span style='font-size:22px;'>" + heading +
          "</span></td><td style='text-align:left;' dir='rtl'>";
  // The link to today is left out in other years, where today has no block to go to.
  if (currentYear)
    page += " <a href='#mare_today!'><span dir='ltr' title='" + W1255("ערוך את היום") + "' >" + W1255("היום") +
            "</span></a> &nbsp; ";
  page += "<a href='#mare_top!'>" + W1255("למעלה") + "</a> &nbsp; ";
  if (!selected) page += SelectLink(day.GetDay(), day.GetMonth(), day.GetYear()) + W1255("בחר") + "</a>";
  else page += "<span style='color:RGB(146,195,195);'>" + W1255("בחר") + "</span>";
  page += "</td></tr></tbody></table>";
  if (g_DiaryLayoutMode != 0)
    page += selected ? "<hr style='height:1px; color:RGB(165,219,219);'>"
                     : "<hr style='height:1px; color:RGB(196,214,241);'>";
  page += "</span>";

  const int d = day.GetDay(), m = day.GetMonth();
  // Flags from an earlier build would make entries without a subject look already written, and
  // they would disappear from the page.
  ClearDiaryUsedFlags(d, m);
  // The selected day shows its empty lines whatever the setting, since an entry can be made only
  // by clicking its line.
  const bool showEmpty = selected || !g_DiaryHideEmptyLines;
  std::string html;
  auto subjectPass = [&](bool textPass) {
    for (int s = 0; s < g_DiarySubjectCount; ++s) {
      const DiarySubject& subject = g_DiarySubjects[s];
      if ((subject.kind == 1) != textPass) continue;
      if (g_DiaryRowCount >= kDiaryRowCapacity) break;
      // Copies, because BuildDiaryCell may write through the pointers and the subject table must
      // not change.
      std::string group = subject.group, item = subject.item;
      int kind = subject.kind;
      // The count before appending is the index AppendCell will use, so the number in the links
      // and the place in the table agree. The cell must therefore be appended right after its row
      // is built, and only then.
      if (BuildDiaryCell(d, m, &group, &item, &kind, &html, showEmpty, selected, g_DiaryCellCount)) {
        AppendRow(kind, group, item, html, subject.description);
        if (selected) AppendCell(group, item, kind);
      }
    }
  };
  // Writes entries that no subject claimed, for example after a subject was removed from the
  // settings. They come without a description, and empty ones are not shown even on the selected
  // day.
  auto strayPass = [&](int kind0) {
    while (g_DiaryRowCount < kDiaryRowCapacity) {
      std::string group, item;
      int kind = kind0;
      if (!BuildDiaryCell(d, m, &group, &item, &kind, &html, false, selected, g_DiaryCellCount)) break;
      AppendRow(kind, group, item, html, "");
      if (selected) AppendCell(group, item, kind);
    }
  };
  // The order matters. Each search for unclaimed entries must follow the subjects of its kind,
  // which mark theirs as used; run earlier, it would take those entries first and they would be
  // written twice.
  subjectPass(false);
  strayPass(2);
  subjectPass(true);
  strayPass(1);
  // Sorting does not disturb the links, because the cell number is already part of each row's
  // HTML.
  SortDiaryRows(g_DiaryRows, g_DiaryRowCount);
  if (g_DiaryLayoutMode == 0) WriteDiaryRowsCompact(page, selected, d, m, day.GetYear());
  else WriteDiaryRowsTable(page, selected, d, m, day.GetYear());
  page += "<br></div>";
}

// ---- Charts --------------------------------------------------------------------------------

int SplitIntoLines(const std::string& text, int wordsPerLine, std::string lines[], int lastLine) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // At most 256 words are taken. Two blanks in a row give an empty word, which counts like the
  // others.
  while (words.size() < 256) {
    const std::size_t blank = text.find(' ', start);
    if (blank == std::string::npos) {
      words.push_back(text.substr(start));
      break;
    }
    words.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  // No more than three lines are written, so the caller's array needs room for lastLine + 1
  // strings, or three at most.
  const int last = std::min(lastLine, 2);
  for (int i = 0; i <= last; ++i) lines[i].clear();
  int line = 0, inLine = 0;
  for (const std::string& w : words) {
    // With wordsPerLine at 0 or below, the text stays on the first line.
    if (wordsPerLine > 0 && inLine == wordsPerLine) {
      if (line >= last) break;
      ++line;
      inLine = 0;
    }
    if (inLine > 0) lines[line] += ' ';
    lines[line] += w;
    ++inLine;
  }
  return line;
}

// One picture for each charted group of a year, counted from 0. The names repeat from build to
// build, so a new chart replaces the old one.
std::string DiaryChartPath(int year, int n) {
  return plat::JoinPath(g_MareGraphsFolder, Num(year) + "_" + Num(n) + ".bmp");
}

// Draws the row of one subject: its name in a panel on the right and its weekly averages as bars
// on the left. The first row of a group also carries the group title, the last one the month
// names.
void DrawDiaryWeeklyChart(DibCanvas* dc, int width, int rowHeight, const std::string& imagePath,
                          const DiarySubject* subject, int position, int top, bool groupEnd, bool groupStart) {
  (void)imagePath;
  const DiaryYearLayout& layout = g_DiaryYearLayout;
  const int givenTop = top;
  const int left = 20;
  // Each week takes 8 pixels, so a year of 55 weeks spans 440 and ends at 460.
  const int right = 20 + 8 * layout.weekCount;
  int bottom = top + rowHeight;
  // The first row is moved down to leave room for the group title. The caller adds the same band
  // to its own position, and the two must stay in step.
  if (groupStart) {
    top += g_DiaryChartTitleBand;
    bottom += g_DiaryChartTitleBand;
  }
  const COLORREF lineColor = RGB(100, 100, 100);
  // Title panel.
  dc->FillSolidRect(right + 5, top + 2, (width - 3) - (right + 5), (bottom - 2) - (top + 2), RGB(50, 50, 50));
  XRect panel{right + 5, top + 2, width - 3, bottom - 2};
  FillGradientRect(dc, &panel, RGB(0, 0, 0), RGB(30, 30, 30), kGradientLeftRight, 64, 0, 0);
  // Text is aligned to the right from here on, so each x given to TextOut is the right edge of the
  // text. The month names and scale labels below rely on this too.
  dc->SetTextAlign(kTaRight);
  dc->SetBkMode(kTransparent);
  if (groupStart) {
    std::string title = Unescape(subject->group);
    if (title.empty()) title = W1255("כללי");
    dc->SelectFont(&g_DiaryTitleFont);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(width - 7, givenTop + 8, title);
  }
  std::string lines[3];
  SplitIntoLines(Unescape(subject->item), 4, lines, 2);
  dc->SelectFont(&g_DiaryItemFont);
  dc->SetTextColor(RGB(100, 200, 255));
  // A name that fits on one line is set 10 pixels lower than a longer one.
  const int first = top + (lines[1].empty() && lines[2].empty() ? 10 : 0);
  for (int i = 0; i < 3; ++i)
    if (!lines[i].empty()) dc->TextOut(width - 7, first + 16 * i, lines[i]);
  // Chart area.
  XRect area{left, top, right, bottom};
  FillGradientRect(dc, &area, RGB(0, 0, 0), RGB(60, 60, 60), kGradientTopDown, 64, 0, 0);
  // Pixels per day, for placing the month lines: 440 pixels over 385 days give about 1.14. An
  // empty layout gives 0 instead of a division by zero.
  const double dayScale = layout.dayCount > 0 ? static_cast<double>(8 * layout.weekCount) / layout.dayCount : 0;
  // Pixels per grade, with 5 pixels left free at the top. A row 80 high would give 15.
  const double gradeScale = (bottom - top - 5) / 5.0;
  dc->SelectPen(XPen{kPenSolid, 1, lineColor});
  dc->SelectFont(&g_DiaryMonthFont);
  dc->SetTextColor(RGB(150, 150, 150));
  // The lines run past the foot of the bars to reach the base line drawn 15 pixels below it.
  const int lineLength = bottom - top + 16;
  for (int mo = 0; mo < layout.monthCount; ++mo) {
    // First days count from 1 and time runs from right to left. With 55 weeks and 385 days, a
    // month that begins on day 31 has its line at 425, about 34 pixels left of the edge at 460.
    const int x = static_cast<int>(right - (layout.monthFirstDays[mo] - 1) * dayScale);
    dc->MoveTo(x, top);
    dc->LineTo(x, top + lineLength);
    if (groupEnd) dc->TextOut(x - 4, bottom - 1, layout.monthNames[mo]);
  }
  dc->MoveTo(left, top);
  dc->LineTo(left, top + lineLength);
  dc->MoveTo(left, bottom + 15);
  dc->LineTo(right, bottom + 15);
  if (groupStart) {
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
  }
  // Scale.
  dc->SelectFont(&g_DiaryScaleFont);
  for (int g = 0; g <= 5; ++g) {
    // The same scale as the bars, so a tick stands level with the top of a bar of that average.
    const int y = static_cast<int>(bottom - g * gradeScale - 1);
    dc->MoveTo(left - 9, y);
    dc->LineTo(left - 4, y);
    if (g == 1 || g == 5) dc->TextOut(left - 10, y - 4, Num(g));
  }
  // Bars, the first week rightmost.
  int x = right - 1;
  int sum = 0, count = 0, week = -1;
  // Averages over the graded days only: grades 4 and 2 with five ungraded days give 3. The colour
  // reaches full brightness at an average of 4, so 3 gives 75 percent and 5 is held at 100.
  auto drawBar = [&]() {
    const double average = count > 0 ? static_cast<double>(sum) / count : 0;
    const int percent = std::min(100, static_cast<int>(average / 4 * 100));
    const COLORREF colour = BlendColors(RGB(43, 183, 193), RGB(46, 255, 255), percent);
    // A week without grades gets no bar but keeps its 8 pixels, so the later weeks stay in place.
    if (average > 0) {
      const int barTop = static_cast<int>(bottom - average * gradeScale);
      dc->FillSolidRect(x - 6, barTop, 6, bottom - barTop, colour);
    }
  };
  for (int i = 0; i < layout.dayCount; ++i) {
    // The layout already holds day indexes. One is passed as the day with month 0, so
    // DiaryDayIndex must give it back unchanged.
    const DiaryDayRecord* r =
        position >= 0 && position < kDiarySubjectCapacity
            ? (layout.indexOfDay[i] >= 0 && layout.indexOfDay[i] < kDiaryDayCount ? DiaryDayOf(layout.indexOfDay[i], 0)
                                                                                  : nullptr)
            : nullptr;
    const int grade = r ? r->grades[position] : 0;
    // The first day has no week before it and must not set off a bar.
    if (i == 0 || layout.weekOfDay[i] == week) {
      if (grade != 0) {
        sum += grade;
        ++count;
      }
    } else {
      // The week has changed: the finished one is drawn, the place moves left by a bar of 6 pixels
      // and a gap of 2, and this day opens the new sum.
      drawBar();
      x -= 8;
      sum = grade;
      count = grade != 0 ? 1 : 0;
    }
    week = layout.weekOfDay[i];
  }
  // No change of week follows the last one, so its bar is drawn here.
  if (sum != 0) drawBar();
}

// Charts the grade subjects outside the notes group and makes one picture for each run of
// neighbouring subjects with the same group.
void WriteDiaryChartSection(std::string& page) {
  // Indexed by the subject's place in the subject table, not by its place among the charted ones.
  bool starts[kDiarySubjectCapacity] = {}, ends[kDiarySubjectCapacity] = {};
  std::vector<int> charted;
  for (int s = 0; s < g_DiarySubjectCount; ++s)
    if (g_DiarySubjects[s].kind == 0 && g_DiarySubjects[s].group != DiaryNotesName()) charted.push_back(s);
  std::string previous;  // before the first, the previous group counts as empty
  int largest = 0, inGroup = 0;
  for (std::size_t k = 0; k < charted.size(); ++k) {
    const DiarySubject& s = g_DiarySubjects[charted[k]];
    if (s.group != previous) {
      starts[charted[k]] = true;
      if (k > 0) ends[charted[k - 1]] = true;
      inGroup = 0;
    }
    ++inGroup;
    largest = std::max(largest, inGroup);
    previous = s.group;
  }
  if (!charted.empty()) ends[charted.back()] = true;
  // One canvas serves all groups, so it must hold the longest run together with its title and
  // month bands.
  const int height = kDiaryChartRowHeight * largest + g_DiaryChartTitleBand + g_DiaryChartLabelBand;
  DibCanvas canvas;
  canvas.Create(kDiaryChartWidth, height, RGB(0, 0, 0));
  page +=
      "<center><div style='background-color:RGB(30,30,30); padding:0px; margin:0px; border-style:none; "
      "font-size:20px;'><br>" +
      W1255("ריכוז ממוצעים שבועיים") + " " + YearText(g_DiaryYear) + "<br><br>";
  int y = 0, n = 0;
  for (int s : charted) {
    const std::string path = DiaryChartPath(g_DiaryYear, n);
    const std::string address = LocalFileUrl(path);
    // The previous group may have drawn further down than this one will, and its remains must not
    // show.
    if (starts[s]) canvas.FillWords(0);
    DrawDiaryWeeklyChart(canvas.GetDC(), kDiaryChartWidth, kDiaryChartRowHeight, path, &g_DiarySubjects[s], s, y,
                         ends[s], starts[s]);
    // Mirrors the room DrawDiaryWeeklyChart has just used, including the title band it added
    // itself.
    y += kDiaryChartRowHeight;
    if (starts[s]) y += g_DiaryChartTitleBand;
    if (ends[s]) y += g_DiaryChartLabelBand;
    if (ends[s]) {
      // Only the part drawn for this group is saved, since a short group does not fill the canvas.
      XRect saved{0, 0, kDiaryChartWidth - 1, y - 1};
      SaveDibAreaAsBmp(&canvas, &saved, path);
      page += "<img style='border: 0px solid ; float: top;  width:" + Num(kDiaryChartWidth) +
              "; margin-top: 0px; margin:0px; padding:0px;'   src='" + address + "'> ";
      ++n;
      y = 0;
    }
  }
  page += "</div></center>";
}

// ---- The page ------------------------------------------------------------------------------

void BuildDiaryPage(std::string* out, BookInfo* book, int pane, int tab) {
  // Stays empty when the page cannot be written; the path is stored only after the page has been
  // completed.
  out->clear();
  if (g_Host) g_Host->ClearOpenInNewTab();
  // Emptied once per page and not per day, so that a group without a subject keeps its place
  // through all the days.
  g_DiaryExtraGroupCount = 0;
  // The order is needed: the settings come first, and the day offset must be known before
  // DiaryToday can apply it.
  if (g_DiaryFirstBuild) {
    InitDiary();
    ComputeDiaryDayOffset();
    DiarySelectedDay() = DiaryToday();
    LoadDiaryScript();
  }
  const std::time_t now = plat::WallTime();
  // A mode counts only for a build within 20 seconds of its request, so one at 19 seconds uses it
  // and one at 20 does not. A clock set back in the meantime also makes it void.
  const bool recent = g_DiaryRefreshTime != 0 && now - g_DiaryRefreshTime < 20 && now >= g_DiaryRefreshTime;
  int mode = recent ? g_DiaryRefreshMode : 2;
  // Without a waiting mode, the build acts like a fresh opening and goes to today.
  if (mode == 0) mode = 2;
  bool jump = false;
  // Mode 3 keeps the selected day and moves the view to it, mode 2 selects today and moves there,
  // and modes 1 and 4 keep both the selection and the view.
  if (mode == 3) jump = true;
  if (mode == 2) {
    ComputeDiaryDayOffset();
    DiarySelectedDay() = DiaryToday();
    jump = true;
  }
  // Used up here, so that a later build without a request does not repeat it.
  g_DiaryRefreshMode = 0;
  ComputeDiaryDayOffset();
  LoadDiaryScript();
  g_DiaryFirstBuild = 0;

  const HebrewDate today = DiaryToday();
  if (g_DiaryYear == 0) g_DiaryYear = today.GetYear();
  // The file is read only when the year differs from the loaded one; otherwise the days in memory
  // are used.
  if (g_DiaryLoadedYear != g_DiaryYear) {
    ReadDiaryYear(g_DiaryYear);
    g_DiaryLoadedYear = g_DiaryYear;
  }
  const bool currentYear = today.GetYear() == g_DiaryYear;
  if (g_Host) g_Host->ActivateDiaryTab();

  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = DiaryPagePath();
  params.title = DiaryPageTitle();
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  if (g_Host) params.fontFamily = g_Host->PageFontFamily();
  params.script = g_DiaryScript;
  // The marks of the days are links with handlers of their own; the page holds only the
  // program's text and the user's diary.
  params.contentPolicy = false;
  params.extraStyle =
      ".selected {background-color: RGB(69,121,203); color:white;}\ntd {padding-left:10px; padding-right:10px;}\na "
      "{text-decoration:none;}";
  // On failure the user is told and *out remains empty, which is how the caller can know.
  if (!report.BeginPage(params)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return;
  }
  // Banner and toolbar.
  std::string banner;
  banner += "<div align='center' style='width:600px; background-color:white;'>";
  banner +=
      "<div align='center' style='width:604px; background-color:RGB(0,64,128); border-style:solid; "
      "border-width:2px; border-color:RGB(62,91,146);'>";
  banner += "<div align='center' style='font-family:arial; font-size:32px; color:RGB(217,238,255);'>";
  banner += "<b>" + W1255("מארי דחושבנא - חשבון הנפש היומי") + "<BR><small><span style='color:RGB(217,238,255);'>" +
            W1255("יומן לרישום ומעקב רוחני לפי נושאים") + "</small></small></b></big></big></div>";
  banner += "<br><br>";
  banner += "<div style='padding:4px; background-color:RGB(62,91,146); color:white; font-size:14px;'>";
  const std::string sep = " &nbsp; ";
  banner +=
      "&nbsp;<a href='#mare_refresh!' style='text-decoration:none;  color:white;' >" + W1255("רענן") + "</a>" + sep;
  // The period limits the current year alone, so its link is left out for other years.
  if (currentYear) {
    std::string label;
    DiaryPeriodLabel(&label, g_DiaryMonthsDisplayed);
    banner += "<a href='#mare_period!' style='text-decoration:none; color:white;' >" + label + "</a>" + sep;
  }
  banner += "<a href='#mare_select_year!' style='text-decoration:none;  color:white;' >" + YearText(g_DiaryYear) +
            "</a>" + sep;
  const char* layoutName = g_DiaryLayoutMode == 2   ? "עיצוב-גבוה"
                           : g_DiaryLayoutMode == 1 ? "עיצוב-בינוני"
                                                    : "עיצוב-קומפקטי";
  banner += "<a href='#mare_style_0_0_0!' style='text-decoration:none;  color:white;' >" + cp1255::W(layoutName) +
            "</a>" + sep;
  banner += "<a href='#mare_defs_0_0_0!' style='text-decoration:none;  color:white;' >" + W1255("הגדרות") + "</a>";
  // Opens a span and leaves it open; the text it is placed in brings the closing tag. A switch
  // that is on gets the bright frame.
  auto frame = [](bool on, const std::string& title) {
    std::string s = "<span style='font-size:12px; border-style:solid; border-width:2px; ";
    s += on ? "border-color:RGB(0,255,255); color:white; background-color:RGB(89,114,160);'"
            : "border-color:RGB(95,118,162); color:RGB(133,152,179);'";
    s += " title='" + title + "'>";
    return s;
  };
  auto label = [](const std::string& format, const std::string& span) {
    std::string s = format;
    const std::size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, span);
    return s;
  };
  banner += "<a href='#mare_toggle_descending!' style='text-decoration:none;  color:white;' >" +
            label(cp1255::W("&nbsp;&nbsp; %s סדר עולה  </span>"),
                  frame(!g_DiaryDescending, W1255("הצג את הימים האחרונים למטה"))) +
            "</a>";
  banner += "<a href='#mare_toggle_hide_empty_lines!' style='text-decoration:none;  color:white;' >" +
            label(cp1255::W("&nbsp;&nbsp;%s צמצם שורות  </span>"),
                  frame(g_DiaryHideEmptyLines, g_DiaryHideEmptyLines ? W1255("צמצם שורות ריקות חות מביום הנבחר")
                                                                     : W1255("צמצם שורות ריקות חוץ מביום הנבחר"))) +
            "</a>";
  banner += "<a href='#mare_toggle_hide_empty_days!' style='text-decoration:none;  color:white;' title='" +
            W1255("צמצם ימים ריקים חוץ מהשבוע האחרון") + "'>" +
            label(g_DiaryHideEmptyDays ? cp1255::W("&nbsp;&nbsp;%s צמצם ימים </span>")
                                       : cp1255::W("&nbsp;&nbsp;%s צמצם ימים </span> "),
                  frame(g_DiaryHideEmptyDays, W1255("צמצם ימים ריקים חוץ מבשבוע האחרון"))) +
            "</a>";
  banner += "</div></div>";
  report.Write(banner, 2);

  // The days.
  std::string body = "<div style='padding:0px; font-family:arial;'>";
  // Collected during the same walk as the days, because only the walk shows which months appear,
  // yet written to the page before them.
  std::string strip;
  bool stripOpen = false, stripHasItem = false;
  HebrewDate d;
  d.Reset();
  int step = 1;
  if (g_DiaryDescending) {
    // The last day of the year is found as the day before the next year begins, which avoids
    // working out the length of the last month.
    d.TrySet(1, 1, g_DiaryYear + 1, true);
    d.AddDays(-1);
    step = -1;
  } else {
    d.TrySet(1, 1, g_DiaryYear, true);
  }
  const bool limited = g_DiaryMonthsDisplayed != 0;
  // Counts 30 days to a month: with 2, the window opens 60 days before today.
  const HebrewDate windowStart = today.Minus(30 * g_DiaryMonthsDisplayed);
  int walked = 0, shown = 1, lastMonth = -1;
  bool pastToday = false;
  for (;;) {
    // The year is tested only from day 330, which cuts nothing off since the shortest Hebrew year
    // has 353 days. The limit of 1000 ends the walk if the date should fail to advance.
    if (walked >= 330 && d.GetYear() != g_DiaryYear) break;
    if (walked > 1000) break;
    const bool isToday = d == today;
    const int daysSince = today.DaysSince(d);
    const bool selected = d == DiarySelectedDay();
    const int month = d.GetMonth();
    // Three reasons to leave a day out: another year, a place outside the chosen period, or being
    // empty. Empty days of the last week, 0 to 6 days back, and days still to come are kept in the
    // current year.
    bool skip = false;
    if (d.GetYear() != g_DiaryYear) skip = true;
    else if (currentYear && limited && (d < windowStart || d > today)) skip = true;
    else if (g_DiaryHideEmptyDays && (daysSince > 6 || !currentYear) && IsDiaryDayEmpty(d)) skip = true;
    if (!skip) {
      // Tested on shown days only, so a month with all its days left out gets neither an anchor
      // nor a link in the strip.
      if (month != lastMonth) {
        std::string name;
        d.Format(&name, false, false, true, false);
        const std::string anchor = "month_" + Num(month);
        // Opened with the first shown day, so a page without days has no strip at all.
        if (!stripOpen) {
          strip +=
              "<div style='margin-top:0px; padding-top:5px; padding-bottom:5px; width:604px; border-style:none; "
              "border-width:0px; border-color:gray; background-color:RGB(200,200,200);'> ";
          if (currentYear) {
            strip +=
                "<a href='#mare_today!' style='color:black; font-size:13px; text-decoration:none;  '><span "
                "style='background-color:RGB(224,200,200); border-style:solid; border-width:1px; "
                "border-color:RGB(172,172,172);\t' title='" +
                W1255("ערוך את היום") + "'>&nbsp;" + W1255("היום") + "&nbsp;</span> </a> ";
            stripHasItem = true;
          }
          stripOpen = true;
        }
        if (stripHasItem) strip += " ";
        stripHasItem = true;
        strip += "<a href='#" + anchor +
                 "' style='color:black; font-size:13px; text-decoration:none;  '><span "
                 "style='background-color:RGB(192,192,192); border-style:solid; border-width:1px; "
                 "border-color:RGB(155,155,155);'>&nbsp;" +
                 name + "&nbsp;</span> </a> ";
        body += "<a name=\"" + anchor + "\"></a>";
        lastMonth = month;
      }
      // The count starts at 1, so with 7 the breaks come before the 7th and the 14th shown day.
      if (g_DiaryPageBreakDays != 0 && shown % g_DiaryPageBreakDays == 0)
        body += "\r\n\r\n<table style='page-break-before: always'> <tr><td></td></tr></table>\r\n\r\n";
      if (selected) body += "<a name=\"EntryPoint\"></a>";
      if (isToday) body += "<a name=\"Today\"></a>";
      body += "<br>";
      WriteDiaryDayBlock(body, d, isToday, g_DiaryYear, pastToday, currentYear, selected, daysSince);
      // Set after the block is written, so that today itself is not counted as past today.
      if (isToday) pastToday = true;
      ++shown;
    }
    d.AddDays(step);
    ++walked;
  }
  if (stripOpen) {
    strip +=
        " <a href='#reports' style='color:black; font-size:13px; text-decoration:none;  '><span "
        "style='background-color:RGB(200,227,200); border-style:solid; border-width:1px; "
        "border-color:RGB(172,172,172);\t'>&nbsp;" +
        W1255("סיכומים") + "&nbsp;</span> </a> </div> ";
    report.Write(strip, 1);
  }
  body += "<a name=\"reports\"></a><br><br>";
  WriteDiaryChartSection(body);
  body += "</div></div></center>";
  report.Write(body, 0);
  if (!report.EndPage(false)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return;
  }
  *out = params.outputPath;
  if (g_Host) g_Host->ShowDiaryPage(params.outputPath, DiaryPageTitle(), jump, book, pane, tab);
}

// ---- Commands ------------------------------------------------------------------------------

void RefreshDiary(int mode, int pane) {
  if (mode < 1 || mode > 4) return;
  // Mode and time must be in place before the host is called, because the build it starts reads
  // them.
  g_DiaryRefreshMode = mode;
  g_DiaryRefreshTime = plat::WallTime();
  if (g_Host) g_Host->RefreshDiaryTab(pane);
}

// False means that nothing was changed, and the caller then leaves the page as it is.
bool EditDiaryText(int cell) {
  DiaryEntry* e = FindCellEntry(cell, nullptr);
  if (!e || !g_Host) return false;
  const std::string title = " " + W1255("ערוך") + " " + DiaryShownName(e->item) + " ";
  std::string text = e->text;
  // The stored breaks become real ones for the dialog and are turned back afterwards.
  ReplaceAll(text, "<br>", "\r\n");
  if (!g_Host->EditDiaryTextDialog(title, text)) return false;
  // The limit applies to the text as typed. The stored text can be longer, since a break of two
  // characters becomes four.
  if (text.size() > static_cast<std::size_t>(kDiaryMaxTextLength)) text.resize(kDiaryMaxTextLength);
  // A TAB would end the text in the year file.
  std::replace(text.begin(), text.end(), '\t', ' ');
  // Pairs go first; taken one by one, a CR and its LF would give two breaks.
  ReplaceAll(text, "\r\n", "<br>");
  // A line break alone would end the line in the year file.
  ReplaceAll(text, "\n", "<br>");
  ReplaceAll(text, "\r", "<br>");
  e->text = text;
  WriteDiaryYear(g_DiaryYear);
  return true;
}

void SetDiaryGrade(int cell, int grade) {
  if (cell < 0 || cell >= g_DiaryCellCount) return;
  bool full = false;
  DiaryEntry* e = FindCellEntry(cell, &full);
  // The cell is valid but has no entry, for instance because the selected day lies outside the
  // table.
  if (!e && !full) return;
  if (full) {
    // The page script already shows the grade: the message tells it was not kept, and the
    // page is rebuilt to show what is stored.
    ShowUserMessage(W1255("היום מלא - לא ניתן להוסיף עוד נתונים ליום זה"), {}, kMsgOk | kMsgRightToLeft);
    RefreshDiary(1, -1);
    return;
  }
  // Choosing the grade already set takes it back: 4 on a 4 gives 0.
  const int newGrade = e->grade == grade ? 0 : grade;
  e->grade = static_cast<std::uint8_t>(newGrade);
  WriteDiaryYear(g_DiaryYear);
  const DiaryCell& c = g_DiaryCells[cell];
  // The charts read the separate grade table by subject place, not the entries, so the new grade
  // must go there as well or the next chart would show the old one.
  if (c.kind == 0) {
    DiaryDayRecord* r = DiaryDayOf(DiarySelectedDay().GetDay(), DiarySelectedDay().GetMonth());
    for (int s = 0; r && s < g_DiarySubjectCount; ++s)
      if (g_DiarySubjects[s].kind == 0 && g_DiarySubjects[s].item == c.item && g_DiarySubjects[s].group == c.group) {
        r->grades[s] = static_cast<std::uint8_t>(newGrade);
        break;
      }
  }
}

bool ChooseDiaryLayout() {
  int layout;
  // With Ctrl held, the layouts follow one another, 0, 1, 2 and back to 0, without a menu.
  if (g_Host && g_Host->IsCtrlHeld()) {
    layout = (g_DiaryLayoutMode + 1) % 3;
    if (layout < 0) layout = 0;
  } else {
    if (!g_Host) return false;
    layout = g_Host->PickFromMenu({W1255("עיצוב קומפקטי"), W1255("עיצוב בינוני"), W1255("עיצוב גבוה")});
    if (layout < 0 || layout > 2) return false;
  }
  g_DiaryLayoutMode = layout;
  StoreSetting("GlobalLayoutMode", layout);
  return true;
}

bool ChooseDiaryPeriod() {
  if (!g_Host) return false;
  // The menu's order, so its answer is an index here and not a number of months. The last choice,
  // 0, shows the whole year.
  static const int values[4] = {1, 2, 3, 0};
  std::vector<std::string> items;
  for (int v : values) {
    std::string s;
    DiaryPeriodLabel(&s, v);
    // The label is made for the page, and its tags would be shown as text in a menu.
    ReplaceAll(s, "<small>", "");
    ReplaceAll(s, "</small>", "");
    items.push_back(s);
  }
  const int chosen = g_Host->PickFromMenu(items);
  if (chosen < 0 || chosen > 3) return false;
  g_DiaryMonthsDisplayed = values[chosen];
  StoreSetting("MonthsDisplayed", g_DiaryMonthsDisplayed);
  return true;
}

bool ChooseDiaryYear() {
  // The year is 0 until a page has been built, and there is nothing to list around it.
  if (g_DiaryYear == 0 || !g_Host) return false;
  std::vector<std::string> items;
  for (int y = g_DiaryYear - 2; y <= g_DiaryYear + 2; ++y)
    items.push_back((y == g_DiaryYear ? "* " : "   ") + YearText(y));
  items.push_back("");
  const int todayYear = DiaryToday().GetYear();
  items.push_back("   " + W1255("השנה הנוכחית - ") + YearText(todayYear) + " ");
  const int chosen = g_Host->PickFromMenu(items);
  // Answers 0 to 4 are the years around the shown one, 5 is the blank line and 6 the current year.
  // With 5784 shown, 0 gives 5782 and 4 gives 5786.
  if (chosen < 0 || chosen == 5 || chosen > 6) return false;
  g_DiaryYear = chosen == 6 ? todayYear : g_DiaryYear - 2 + chosen;
  ReadDiaryYear(g_DiaryYear);
  return true;
}

namespace {}  // namespace

bool EditDiarySettings() {
  if (!g_Host) return false;
  DiarySettingsValues v = ReadDiarySettingsValues(g_DiaryConfig);
  if (!g_Host->EditDiarySettingsDialog(v)) return false;
  // The values go into the configuration, then to its file, and last into the globals and the
  // subject table, which the next build uses.
  StoreDiarySettingsValues(g_DiaryConfig, v);
  SaveDiarySettings();
  ParseDiarySettings();
  return true;
}

// Finds its command by searching the text, so one name can be part of another; each block
// therefore checks the numbers it needs before acting.
void OnDiaryCommand(const std::string& command, int pane) {
  auto has = [&](const char* s) { return command.find(s) != std::string::npos; };
  // Reads up to three numbers joined by underscores after the prefix and returns how many it
  // found. "mare_select_5_3_5784!" gives 5, 3 and 5784 and returns 3. A null pointer ends the list
  // early.
  auto numbersAfter = [&](const char* prefix, int* a, int* b, int* c) {
    const std::size_t at = command.find(prefix);
    if (at == std::string::npos) return 0;
    const char* p = command.c_str() + at + std::strlen(prefix);
    int n = 0;
    int* outs[3] = {a, b, c};
    for (int i = 0; i < 3 && outs[i]; ++i) {
      if (i > 0) {
        if (*p != '_') break;
        ++p;
      }
      char* end = nullptr;
      const long v = std::strtol(p, &end, 10);
      if (end == p) break;
      *outs[i] = static_cast<int>(v);
      p = end;
      ++n;
    }
    return n;
  };
  if (has("mare_toggle_hide_empty_days")) {
    // This switch and the next change only the global, while the day order below is also saved to
    // the settings.
    g_DiaryHideEmptyDays = !g_DiaryHideEmptyDays;
    RefreshDiary(4, pane);
  }
  if (has("mare_toggle_hide_empty_lines")) {
    g_DiaryHideEmptyLines = !g_DiaryHideEmptyLines;
    RefreshDiary(4, pane);
  }
  if (has("mare_toggle_descending")) {
    g_DiaryDescending = g_DiaryDescending ? 0 : 1;
    StoreSetting("GlobalMareDescending", g_DiaryDescending);
    RefreshDiary(4, pane);
  }
  if (has("mare_set_text_")) {
    int cell = 0;
    if (numbersAfter("mare_set_text_", &cell, nullptr, nullptr) < 1) return;
    // A cancelled edit leaves the page standing, with no rebuild.
    if (!EditDiaryText(cell)) return;
    RefreshDiary(1, pane);
  }
  if (has("mare_set_grade_")) {
    int cell = 0, grade = 0;
    if (numbersAfter("mare_set_grade_", &cell, &grade, nullptr) < 2) return;
    SetDiaryGrade(cell, grade);
    // No rebuild follows a stored grade, because the page script has already marked it.
    return;
  }
  if (has("mare_defs_")) {
    int a = 0, b = 0, c = 0;
    // The link carries three zeros, which are required but not used.
    if (numbersAfter("mare_defs_", &a, &b, &c) == 3) {
      if (!EditDiarySettings()) return;
      RefreshDiary(1, pane);
    }
  }
  if (has("mare_select_")) {
    int day = 0, month = 0, year = 0;
    // The year command also contains this prefix, but no number follows it there, so the count is
    // 0 and the block further down handles it.
    if (numbersAfter("mare_select_", &day, &month, &year) == 3) {
      HebrewDate d;
      d.Reset();
      // Only a real day of the calendar is taken.
      if (d.TrySet(day, month, year, true) && d.GetDay() == day && d.GetMonth() == month && d.GetYear() == year &&
          DiaryDayOf(day, month)) {
        DiarySelectedDay() = d;
        RefreshDiary(3, pane);
      }
    }
  }
  if (has("mare_today")) {
    DiarySelectedDay() = DiaryToday();
    RefreshDiary(2, pane);
  }
  if (has("mare_refresh")) {
    // Reads the file again even if the year is loaded, so changes made to it outside the page are
    // picked up.
    ReadDiaryYear(g_DiaryYear);
    RefreshDiary(2, pane);
  }
  if (has("mare_select_year")) {
    if (!ChooseDiaryYear()) return;
    RefreshDiary(4, pane);
  }
  if (has("mare_top")) {
    // Only the view moves, so no mode is left and no day is selected.
    if (g_Host) g_Host->ReloadDiaryTop(pane);
    return;
  }
  if (has("mare_style")) {
    if (!ChooseDiaryLayout()) return;
    RefreshDiary(4, pane);
  }
  if (has("mare_period")) {
    if (ChooseDiaryPeriod()) RefreshDiary(4, pane);
  }
}
