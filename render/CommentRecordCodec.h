// The record lines of a comment file, shared by every reader and writer of the format so that
// they never read a file differently.
//
// A record is the paragraph key, a TAB, the text, CR LF; inside the text LF is written as '|'
// and CR as '@', so a multi-line comment takes one line. Files that this program writes begin
// with a marker line (it holds no TAB, so older readers skip it); in a marked file a typed '|',
// '@' or '\' is written with a '\' before it, so that it comes back as it was typed. An unmarked
// file reads as the format always did: every '|' is LF and every '@' is CR.
//
// Lines end in CR LF, LF or a lone CR; the last line may have no end. A line is read whole
// whatever its length, so a long record is never split into bogus ones.
#pragma once

#include <string>
#include <string_view>

namespace commentfile {

// The first line of a file that this program wrote (no TAB; the line end follows).
inline constexpr std::string_view kMarkerLine = "; di7 comments - escaped text";

// Whether the file's bytes begin with the marker line.
bool IsMarked(std::string_view data);

// Splits the file's bytes into records and calls onRecord(key, text) for each, in file order.
// Lines without a TAB are skipped. The key loses its trailing blanks, but not its first
// character (a key of blanks keeps one blank).
template <class OnRecord>
void ReadRecords(std::string_view data, OnRecord&& onRecord);

// The text of a record as read from the file, and the text as it is written.
std::string DecodeText(std::string_view raw, bool marked);
void AppendEncodedText(std::string& out, std::string_view text, bool marked);

// The start of a file that this program writes: the marker line.
void AppendHeader(std::string& out);
// One record of a marked file; nothing for an empty text (which is how a comment is deleted).
void AppendRecord(std::string& out, std::string_view key, std::string_view text);

// One line's parts: the key (trailing blanks removed) and the raw text; false without a TAB.
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& rawText);

template <class OnRecord>
void ReadRecords(std::string_view data, OnRecord&& onRecord) {
  const bool marked = IsMarked(data);
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    at = end;
    // CR LF, a lone CR or a lone LF ends the line.
    if (at < data.size() && data[at] == '\r') {
      ++at;
      if (at < data.size() && data[at] == '\n') ++at;
    } else if (at < data.size()) {
      ++at;
    }
    std::string_view key, raw;
    if (!SplitLine(line, key, raw)) continue;
    onRecord(key, DecodeText(raw, marked));
  }
}

}  // namespace commentfile
