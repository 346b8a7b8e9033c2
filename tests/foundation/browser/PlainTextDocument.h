// A page text held as a plain Windows-1255 string ('\n' between paragraphs), with the text
// ranges of PageTextDocument behaving as the browser view's script layer does. Lines are
// 20 pixels high, so that scrolling can be checked.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/browser/PageMarks.h"

// A range is a pair of offsets into m_text, start included and end excluded, and its handle is the
// index in m_ranges, good until Reset. The methods keep start <= end. The selection is a separate
// pair, so moving a range leaves it alone until Select copies the range there.
class PlainTextDocument : public PageTextDocument {
 public:
  static constexpr int kLineHeight = 20;

  explicit PlainTextDocument(std::string text, int viewHeight = 100) : m_text(std::move(text)), m_view(viewHeight) {}

  // Selects the n-th (0-based) occurrence of what.
  bool SelectOccurrence(const std::string& what, int n = 0) {
    std::size_t pos = std::string::npos, from = 0;
    for (int i = 0; i <= n; ++i) {
      pos = m_text.find(what, from);
      if (pos == std::string::npos) return false;
      from = pos + 1;
    }
    m_selS = static_cast<int>(pos);
    m_selE = static_cast<int>(pos + what.size());
    return true;
  }
  std::string Selected() const { return m_text.substr(m_selS, m_selE - m_selS); }
  int SelectionStart() const { return m_selS; }
  int Top() const { return m_top; }
  void SetTop(int top) { m_top = top; }
  int LineOf(int offset) const { return static_cast<int>(std::count(m_text.begin(), m_text.begin() + offset, '\n')); }
  int selects = 0;

  void Reset() override { m_ranges.clear(); }
  int SelectionRange() override { return Add(m_selS, m_selE); }
  int Duplicate(int r) override { return Valid(r) ? Add(m_ranges[r].s, m_ranges[r].e) : -1; }
  int MoveStart(int r, Unit unit, int count) override { return Valid(r) ? Move(m_ranges[r], unit, count, true) : 0; }
  int MoveEnd(int r, Unit unit, int count) override { return Valid(r) ? Move(m_ranges[r], unit, count, false) : 0; }
  // Looks only inside the range and shrinks it to the hit; without a hit the range stays as it
  // was. Only the sign of count matters: zero or more finds the first hit, a negative count the
  // last.
  bool FindText(int r, std::string_view needle, int count, int flags) override {
    if (!Valid(r)) return false;
    std::string n = Needle(needle);
    if (n.empty()) return false;
    bool exact = (flags & kFindMatchCase) != 0;
    std::string hay = exact ? m_text : Lower(m_text), nd = exact ? n : Lower(n);
    Range& rg = m_ranges[r];
    auto ok = [&](std::size_t i) {
      return !(flags & kFindWholeWord) || WholeAt(static_cast<int>(i), static_cast<int>(nd.size()));
    };
    if (count >= 0) {
      std::size_t p = rg.s;
      for (;;) {
        std::size_t i = hay.find(nd, p);
        if (i == std::string::npos || static_cast<int>(i + nd.size()) > rg.e) return false;
        if (ok(i)) return Set(rg, static_cast<int>(i), static_cast<int>(nd.size()));
        p = i + 1;
      }
    }
    // The last place where the needle still fits. If it is longer than the range, p lies before
    // rg.s and the loop is skipped, so no negative p reaches the cast.
    int p = rg.e - static_cast<int>(nd.size());
    while (p >= rg.s) {
      std::size_t i = hay.rfind(nd, static_cast<std::size_t>(p));
      if (i == std::string::npos || static_cast<int>(i) < rg.s) return false;
      if (ok(i)) return Set(rg, static_cast<int>(i), static_cast<int>(nd.size()));
      p = static_cast<int>(i) - 1;
    }
    return false;
  }
  int CompareEndPoints(int r, EndPoints how, int other) override {
    if (!Valid(r) || !Valid(other)) return 0;
    // The first half of the constant's name picks the end of r, the second half that of other.
    int x = how == kStartToStart || how == kStartToEnd ? m_ranges[r].s : m_ranges[r].e;
    int y = how == kStartToStart || how == kEndToStart ? m_ranges[other].s : m_ranges[other].e;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  bool SetEndPoint(int r, EndPoints how, int other) override {
    if (!Valid(r) || !Valid(other)) return false;
    int y = how == kStartToStart || how == kEndToStart ? m_ranges[other].s : m_ranges[other].e;
    Range& a = m_ranges[r];
    // An end that would cross the other one takes it along: 5..8 with its start set to 10 becomes
    // the empty 10..10.
    if (how == kStartToStart || how == kStartToEnd) {
      a.s = y;
      a.e = std::max(a.e, y);
    } else {
      a.e = y;
      a.s = std::min(a.s, y);
    }
    return true;
  }
  bool Select(int r) override {
    if (!Valid(r)) return false;
    ++selects;
    m_selS = m_ranges[r].s;
    m_selE = m_ranges[r].e;
    int y = LineOf(m_selS) * kLineHeight;
    if (y < m_top) m_top = y;
    else if (y + kLineHeight > m_top + m_view) m_top = y + kLineHeight - m_view;
    return true;
  }
  std::string Text(int r) override {
    if (!Valid(r)) return "";
    std::string out;
    for (int i = m_ranges[r].s; i < m_ranges[r].e; ++i) {
      if (m_text[i] == '\n') out += "\r\n";
      else out += m_text[i];
    }
    return out;
  }
  std::string Html(int r) override { return "<b>" + Text(r) + "</b>"; }
  int ScrollTop() override { return m_top; }
  bool SetScrollTop(int top) override {
    m_top = std::max(0, top);
    return true;
  }
  int ScrollHeight() override { return (LineOf(static_cast<int>(m_text.size())) + 1) * kLineHeight; }
  int ViewHeight() override { return m_view; }

 private:
  struct Range {
    int s, e;
  };
  std::string m_text;
  int m_view;
  int m_selS = 0, m_selE = 0, m_top = 0;
  std::vector<Range> m_ranges;

  int Add(int s, int e) {
    m_ranges.push_back({s, e});
    return static_cast<int>(m_ranges.size()) - 1;
  }
  bool Valid(int r) const { return r >= 0 && r < static_cast<int>(m_ranges.size()); }
  static bool Set(Range& r, int at, int n) {
    r.s = at;
    r.e = at + n;
    return true;
  }
  static std::string Lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }
  // Turns line breaks into "\n" and tabs into blanks, and drops repeated blanks and those around a
  // break: "a \t\r\n b" becomes "a\nb". Text gives "\r\n" for a break, so without this a text read
  // over two paragraphs could not be found again.
  static std::string Needle(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r') {
        if (i + 1 < text.size() && text[i + 1] == '\n') continue;
        c = '\n';
      }
      if (c == '\t') c = ' ';
      if (c == ' ' && !out.empty() && (out.back() == ' ' || out.back() == '\n')) continue;
      if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
      out += c;
    }
    return out;
  }
  // 0 is a blank, 1 a word character, 2 anything else, 3 a line break. The unsigned copy is needed
  // because Hebrew bytes are negative where char is signed. Hebrew points count as word characters
  // too, so a pointed word stays one token.
  static int Kind(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') return 3;
    if (c == ' ' || c == '\t') return 0;
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                (c >= 0xC0 && c <= 0xD3) || (c >= 0xE0 && c <= 0xFA);
    return word ? 1 : 2;
  }
  bool WordAt(int i) const { return i >= 0 && i < static_cast<int>(m_text.size()) && Kind(m_text[i]) == 1; }
  // An edge fails only with word characters on both sides: "cat" fails in "concat" at its start,
  // but "end." may be followed by a letter.
  bool WholeAt(int i, int n) const { return !(WordAt(i - 1) && WordAt(i)) && !(WordAt(i + n - 1) && WordAt(i + n)); }
  // Skips blanks, then one run of a single kind: in "ab cd", 2 gives 5. With nothing but blanks
  // ahead the result is -1.
  int TokenEndAfter(int p) const {
    int n = static_cast<int>(m_text.size());
    while (p < n && Kind(m_text[p]) == 0) ++p;
    if (p >= n) return -1;
    int k = Kind(m_text[p]);
    if (k == 3) return p + 1;
    while (p < n && Kind(m_text[p]) == k) ++p;
    return p;
  }
  int TokenStartBefore(int p) const {
    while (p > 0 && Kind(m_text[p - 1]) == 0) --p;
    if (p <= 0) return -1;
    int k = Kind(m_text[p - 1]);
    if (k == 3) return p - 1;
    while (p > 0 && Kind(m_text[p - 1]) == k) --p;
    return p;
  }
  // Unlike TokenEndAfter, this also passes the blanks after the run: in "ab cd", 0 gives 3. It may
  // return the text length.
  int NextTokenStart(int p) const {
    int n = static_cast<int>(m_text.size());
    if (p >= n) return -1;
    int k = Kind(m_text[p]);
    if (k == 3) ++p;
    else if (k != 0)
      while (p < n && Kind(m_text[p]) == k) ++p;
    while (p < n && Kind(m_text[p]) == 0) ++p;
    return p;
  }
  // Returns the signed number of steps made, which falls short of count at the edges of the text.
  // A document move is one step whatever count is, or 0 when already there.
  int Move(Range& r, Unit unit, int count, bool isStart) {
    int p = isStart ? r.s : r.e, moved = 0, n = static_cast<int>(m_text.size());
    if (unit == kDocument) {
      int q = count < 0 ? 0 : n;
      if (count != 0 && q != p) {
        p = q;
        moved = count < 0 ? -1 : 1;
      }
    } else if (unit == kCharacter) {
      int q = std::clamp(p + count, 0, n);
      moved = q - p;
      p = q;
    } else {
      int step = count < 0 ? -1 : 1;
      for (int i = 0; i != count; i += step) {
        int q;
        if (step > 0) q = isStart ? NextTokenStart(p) : TokenEndAfter(p);
        else {
          q = TokenStartBefore(p);
          // A moved end belongs right after the previous token, not at the start of the one it
          // left: in "one two" it goes from 7 to 4 and then to 3.
          if (q >= 0 && !isStart)
            while (q > 0 && Kind(m_text[q - 1]) == 0) --q;
        }
        if (q < 0 || q == p) break;
        p = q;
        moved += step;
      }
    }
    if (isStart) {
      r.s = p;
      r.e = std::max(r.e, p);
    } else {
      r.e = p;
      r.s = std::min(r.s, p);
    }
    return moved;
  }
};
