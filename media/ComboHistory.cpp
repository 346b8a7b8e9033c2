/*
 * Holds recent texts with their numbers, newest first, and converts the list to and from its line
 * format. Load replaces the list, Add reorders it in memory, and nothing reaches the disk until
 * Save writes the result of ToText. Load and Add both keep the list within kCapacity.
 */
#include "media/ComboHistory.h"

#include <cstdio>

#include "platform/Files.h"

bool ComboHistory::Load(std::string_view path) {
  entries_.clear();
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  std::size_t pos = 0;
  while (pos < text.size() && GetCount() < kCapacity) {
    std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
    // The rest of the line after a CR, and the LF of a CR LF, end the line.
    pos = end == std::string::npos ? text.size() : text.find('\n', end);
    pos = pos == std::string::npos ? text.size() : pos + 1;
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    long long number = 0;
    for (std::size_t i = 0; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      number = number * 10 + (line[i] - '0');
      // Clamped at each digit, so a long run of digits can overflow neither this sum nor the int
      // it is stored in.
      if (number > 0x7fffffff) number = 0x7fffffff;
    }
    // Only the first comma separates, so the text may hold more: "000123,a,b" gives number 123 and
    // text "a,b".
    entries_.push_back(Entry{std::string(line.substr(comma + 1)), static_cast<int>(number)});
  }
  return true;
}

std::string ComboHistory::ToText() const {
  std::string out;
  for (const Entry& e : entries_) {
    char number[32];
    // Six digits is the least width, not a limit; a larger number is written in full and Load
    // reads it back.
    std::snprintf(number, sizeof number, "%06d,", e.number);
    out += number;
    out += e.text;
    out += "\r\n";
  }
  return out;
}

bool ComboHistory::Save(std::string_view path) const { return plat::WriteFileAtomic(path, ToText()); }

void ComboHistory::Add(std::string_view text) {
  if (!entries_.empty() && entries_.front().text == text) return;
  Entry front{std::string(text), 0};
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].text == text) {
      // The old entry is taken over whole, so its number survives the move to the front. The loop
      // must stop after erase, as the positions have shifted.
      front = std::move(entries_[i]);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  entries_.insert(entries_.begin(), std::move(front));
  if (GetCount() > kCapacity) entries_.resize(kCapacity);
}

// The pointer refers into the vector, so it must not be kept across Add, Load or Clear.
ComboHistory::Entry* ComboHistory::GetItem(int i) {
  return i >= 0 && i < GetCount() ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

const ComboHistory::Entry* ComboHistory::GetItem(int i) const {
  return i >= 0 && i < GetCount() ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}
