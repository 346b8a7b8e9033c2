// How the structural operations read their parameters, shared by their source files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "replacer/engine/TextHelpers.h"

namespace replacer {

// Longest parameter the structural operations take.
constexpr std::size_t kMaxParameterLength = 255;

// A tag parameter: trimmed, "\n" "\r" "\t" decoded once more, at most 255 bytes.
inline std::string TagParameter(std::string_view text) {
  std::string s = TrimSpaces(text);
  DecodeBasicEscapes(s);
  if (s.size() > kMaxParameterLength) s.resize(kMaxParameterLength);
  return s;
}

// A parameter list: tokens at '|', blank and ',', "\n" "\r" "\t" decoded once more, '_'
// standing for a blank, each at most 255 bytes.
inline std::vector<std::string> ParameterList(std::string_view text) {
  std::vector<std::string> out;
  std::size_t cur = 0;
  std::string tok;
  while (NextToken(text, &cur, tok, "| ,")) {
    DecodeBasicEscapes(tok);
    for (char& c : tok)
      if (c == '_') c = ' ';
    if (tok.size() > kMaxParameterLength) tok.resize(kMaxParameterLength);
    out.push_back(tok);
  }
  return out;
}

inline std::string ParameterAt(const std::vector<std::string>& list, std::size_t i) {
  return i < list.size() ? list[i] : std::string();
}

// Whether a non-empty what stands at text[pos].
inline bool TextAt(std::string_view text, std::size_t pos, std::string_view what) {
  return !what.empty() && pos <= text.size() && text.size() - pos >= what.size() && text[pos] == what[0] &&
         text.compare(pos, what.size(), what) == 0;
}

}  // namespace replacer
