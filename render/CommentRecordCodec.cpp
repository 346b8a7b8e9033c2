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
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  key = line.substr(0, tab);
  while (key.size() > 1 && key.back() == ' ') key.remove_suffix(1);
  rawText = line.substr(tab + 1);
  return true;
}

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
  for (char c : text) {
    switch (c) {
      case '\n': out += '|'; break;
      case '\r': out += '@'; break;
      case '|':
      case '@':
      case kEscape:
        if (marked) out += kEscape;
        out += c;
        break;
      default: out += c;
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
