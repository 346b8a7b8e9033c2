/*
 * Turns the player's raw values (position, play state, source, recent list) into texts, decisions
 * and menu items, touching no window. The status text is built and later split by a pair of
 * functions that agree on two blanks as the separator. The timer rules alone keep state between
 * calls; they return what should be written and leave the writing to the caller. Menu commands
 * carry the recent-list index, so a choice can be traced back to its entry.
 */
#include "media/PlayerRules.h"

#include <cmath>
#include <cstdlib>

#include "media/MediaBookmark.h"
#include "platform/CodePage.h"

std::string BuildPlayerStatusText(double positionSeconds, int playState, std::string_view source) {
  if (playState <= 0) return cp1255::W("ממתין לקובץ");
  // Truncation goes toward zero, so -0.4 still shows as zero time; the dots need -1 or lower.
  const long long secs = static_cast<long long>(std::trunc(positionSeconds));
  if (secs < 0) return "......    " + std::string(source) + "  ";
  return FormatPlayTime(secs) + "  " + std::string(source);
}

StatusSplit SplitStatusText(std::string_view text) {
  StatusSplit out;
  const std::size_t blanks = text.find("  ");
  // The digit test keeps the waiting text and the dotted form whole, although the dotted form also
  // contains double blanks.
  if (blanks != std::string_view::npos && !text.empty() && text[0] >= '0' && text[0] <= '9') {
    out.time = std::string(text.substr(0, blanks));
    out.tooltip = std::string(text.substr(blanks + 2));
  } else {
    out.tooltip = std::string(text);
  }
  out.name = MediaFileNameOf(out.tooltip);
  return out;
}

PlayerTimerRules::Actions PlayerTimerRules::Tick(int playState, double positionSeconds, bool autoSaveLocation) {
  Actions a;
  if (playState != lastPlayState_) {
    a.writeRecentList = true;
    lastPlayState_ = playState;
  }
  if (autoSaveLocation) {
    // Compared in tenths of a second: 12.34 becomes 123, so a paused player does not store the
    // same place again.
    const int p = static_cast<int>(positionSeconds * 10);
    const double now = clock_ ? clock_() : 0.0;
    // The absolute difference lets saving continue if the clock jumps back. Without a clock, now
    // stays 0 and no position is saved.
    if (p != lastSavedPosition_ && std::fabs(now - lastSaveTime_) >= kPositionSaveEverySeconds) {
      lastSaveTime_ = now;
      lastSavedPosition_ = p;
      a.savePosition = true;
    }
  }
  return a;
}

double SeekButtonTarget(int id, double position, bool ctrlHeld) {
  const double step = ctrlHeld ? 10.0 : 1.0;
  switch (id) {
    // Clamped at 0 because a negative result means the id is no seek button: from 30, id 1022
    // gives 0, not -30.
    case 1021: return std::max(0.0, position - step);
    case 1503: return position + step;
    case 1022: return std::max(0.0, position - 60 * step);
    case 1504: return position + 60 * step;
    case 1024: return 0.0;
    default: return -1.0;
  }
}

namespace {

// The name a recent entry shows: after the last '\'; for an address after the last '/';
// empty (left out) without any of these.
std::string RecentEntryName(std::string_view text) {
  const bool https = text.find("https://") != std::string_view::npos;
  const bool http = text.find("http://") != std::string_view::npos;
  if (https || (http && text.find('\\') == std::string_view::npos)) {
    // The "://" found above guarantees a slash here, so rfind cannot fail.
    const std::size_t slash = text.rfind('/');
    return std::string(text.substr(slash + 1));
  }
  const std::size_t at = text.find_last_of("\\/");
  if (at == std::string_view::npos) return {};
  return std::string(text.substr(at + 1));
}

}  // namespace

std::vector<MediaMenuItem> BuildMediaMenu(const ComboHistory& recent, std::string_view source,
                                          bool developerOrCoEditor) {
  std::vector<MediaMenuItem> items;
  items.push_back({4, cp1255::W("אשף הגישה לשעורי דף יומי חינמיים ברשת")});
  items.push_back({1, cp1255::W("טען שעור מהרשת ")});
  if (developerOrCoEditor) items.push_back({2, cp1255::W("הכנס לאתר ברשת (ואז החזק CTRL ולחץ על שעור לטעינה) ")});
  const bool remote = source.find("https://") != std::string_view::npos ||
                      source.find("http://") != std::string_view::npos || source.find("www.") != std::string_view::npos;
  items.push_back({3, cp1255::W("הורד קובץ - (יכול לקחת כמה דקות) "), !remote});
  items.push_back({6, cp1255::W("הצג עורך מצגות ביחד עם הנגן")});
  items.push_back({5, cp1255::W("עזרה בנושא נגן המדיה ")});
  const int count = recent.GetCount();
  if (count > 0) items.push_back({0, {}});
  static const std::string playing = cp1255::W("(מנוגן כרגע) ");
  static const std::string oldest = cp1255::W("(נגינה הכי ישנה) ");
  // Runs from the oldest entry to the newest, which is index 0 and ends up last; a lone entry is
  // marked as playing, not oldest.
  for (int i = count - 1; i >= 0; --i) {
    const ComboHistory::Entry* e = recent.GetItem(i);
    const std::string name = RecentEntryName(e->text);
    if (name.empty()) continue;
    std::string text = FormatPlayTime(e->number / 10) + "  " + name + "  ";
    if (i == 0) text += playing;
    else if (i == count - 1) text += oldest;
    // Skipped entries leave gaps in the commands, so 1003 still means item 3.
    items.push_back({kRecentMenuBase + i, text, i == 0, i == 0});
  }
  return items;
}

std::string ProposedDownloadName(std::string_view source) {
  std::size_t at = source.rfind('\\');
  // A '/' counts only when the source has no backslash.
  if (at == std::string_view::npos) at = source.rfind('/');
  if (at == std::string_view::npos) return {};
  return std::string(source.substr(at + 1));
}
