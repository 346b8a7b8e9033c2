#include "platform/CodePage.h"

#include <array>

namespace cp1255 {
namespace {

// 0x80-0xFF. Zero marks a byte the code page leaves unassigned; it decodes to its own value.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0,      0x2039, 0,      0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0,      0x203A, 0,      0,      0,      0,       // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,  // C0
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,  // C8
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,  // D0
    0x05F4, 0,      0,      0,      0,      0,      0,      0,       // D8
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,  // E0
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,  // E8
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,  // F0
    0x05E8, 0x05E9, 0x05EA, 0,      0,      0x200E, 0x200F, 0,       // F8
};

struct Reverse {
  // Code points 0x0000-0x00FF map to themselves unless the code page assigns that byte to
  // something else; the rest is looked up in a small sorted table built once.
  std::array<short, 256> low{};
  std::array<std::pair<char32_t, unsigned char>, 128> high{};
  int highCount = 0;
  Reverse() {
    for (int i = 0; i < 256; ++i) low[i] = -1;
    for (int b = 0; b < 256; ++b) {
      char32_t cp = ToCodePoint(static_cast<unsigned char>(b));
      if (cp < 256) low[cp] = static_cast<short>(b);
      else high[highCount++] = {cp, static_cast<unsigned char>(b)};
    }
    // insertion sort: 128 entries at most, done once
    for (int i = 1; i < highCount; ++i)
      for (int j = i; j > 0 && high[j - 1].first > high[j].first; --j) std::swap(high[j], high[j - 1]);
  }
  int Find(char32_t cp) const {
    if (cp < 256) return low[cp];
    int lo = 0, hi = highCount - 1;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (high[mid].first == cp) return high[mid].second;
      if (high[mid].first < cp) lo = mid + 1;
      else hi = mid - 1;
    }
    return -1;
  }
};

const Reverse& Rev() {
  static const Reverse r;
  return r;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or returns
// U+FFFFFFFF for a malformed sequence (advancing i by one byte).
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFFFFFF;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFFFFFF;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFFFFFF;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFFFFFF;
  }
  i += len;
  return cp;
}

}  // namespace

char32_t ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  char16_t cp = kHigh[byte - 0x80];
  return cp ? cp : byte;
}

int FromCodePoint(char32_t cp) { return Rev().Find(cp); }

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    if (c < 0x80) out += static_cast<char>(c);
    else AppendUtf8(out, ToCodePoint(c));
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, std::size_t* unmappable) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t bad = 0;
  const Reverse& rev = Rev();
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      // A run of ASCII is copied as it is.
      std::size_t j = i + 1;
      while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
      out.append(utf8.data() + i, j - i);
      i = j;
      continue;
    }
    // The Hebrew letters (U+05D0-U+05EA, two bytes) stand in the code page's order at 0xE0.
    if (c == 0xD7 && i + 1 < utf8.size()) {
      unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
      if (d >= 0x90 && d <= 0xAA) {
        out += static_cast<char>(0xE0 + (d - 0x90));
        i += 2;
        continue;
      }
    }
    char32_t cp = DecodeUtf8(utf8, i);
    int b = cp == 0xFFFFFFFF ? -1 : rev.Find(cp);
    if (b < 0) {
      out += '?';
      ++bad;
    } else out += static_cast<char>(b);
  }
  if (unmappable) *unmappable += bad;
  return out;
}

std::u32string ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (unsigned char c : text) out += ToCodePoint(c);
  return out;
}

std::string FromUtf32(std::u32string_view text, std::size_t* unmappable) {
  std::string out;
  out.reserve(text.size());
  std::size_t bad = 0;
  for (char32_t cp : text) {
    int b = FromCodePoint(cp);
    if (b < 0) {
      out += '?';
      ++bad;
    } else out += static_cast<char>(b);
  }
  if (unmappable) *unmappable += bad;
  return out;
}

}  // namespace cp1255
