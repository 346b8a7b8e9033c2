/*
 * Converts between comment text and the one-line records that store it. On reading, ReadRecords
 * asks IsMarked once for the whole file, then sends each line through SplitLine and its raw text
 * through DecodeText with that answer. On writing, AppendHeader comes first and AppendRecord
 * follows for each comment. AppendRecord escapes in every case, so its records read back correctly
 * only after the marker line.
 */
#include "render/CommentRecordCodec.h"

namespace commentfile {

namespace {
constexpr char kEscape = '\\';
}

bool IsMarked(std::string_view data) {
  if (data.size() < kMarkerLine.size() || data.substr(0, kMarkerLine.size()) != kMarkerLine) return false;
  // The marker is a whole line.
  return data.size() == kMarkerLine.size() || data[kMarkerLine.size()] == '\r' || data[kMarkerLine.size()] == '\n';
}

bool SplitLine(std::string_view line, std::string_view& key, std::string_view& rawText) {
  // The first TAB ends the key, so later TABs stay in the text.
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  key = line.substr(0, tab);
  while (key.size() > 1 && key.back() == ' ') key.remove_suffix(1);
  rawText = line.substr(tab + 1);
  return true;
}

// In a marked file a backslash makes the next byte literal: a\|b|c gives "a|b", LF, "c". A lone
// backslash at the end is kept as itself.
std::string DecodeText(std::string_view raw, bool marked) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (marked && c == kEscape && i + 1 < raw.size()) {
      text += raw[++i];
      continue;
    }
    if (c == '|') c = '\n';
    else if (c == '@') c = '\r';
    text += c;
  }
  return text;
}

void AppendEncodedText(std::string& out, std::string_view text, bool marked) {
  // Runs without a special character are copied whole.
  struct Table {
    bool special[2][256] = {};
    Table() {
      for (bool* t : {special[0], special[1]}) t['\n'] = t['\r'] = true;
      special[1]['|'] = special[1]['@'] = special[1][static_cast<unsigned char>(kEscape)] = true;
    }
  };
  static const Table table;
  // An unmarked file has no way to escape, so a typed '|' or '@' is copied bare there and reads
  // back as LF or CR.
  const bool* special = table.special[marked ? 1 : 0];
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const char c = *p++;
    if (c == '\n') out += '|';
    else if (c == '\r') out += '@';
    else {
      out += kEscape;
      out += c;
    }
  }
}

void AppendHeader(std::string& out) {
  out.append(kMarkerLine);
  out += "\r\n";
}

void AppendRecord(std::string& out, std::string_view key, std::string_view text) {
  if (text.empty()) return;
  out.append(key);
  out += '\t';
  AppendEncodedText(out, text, true);
  out += "\r\n";
}

}  // namespace commentfile
