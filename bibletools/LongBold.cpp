/*
 * Shortens or removes bold runs by cutting the text into plain runs and markers, deciding on each
 * marker, and joining the pieces again. SplitBoldPieces makes the list, BoldEndsWithin measures a
 * run from its opening marker, and RemoveLongBoldText records its decisions beside the list before
 * it writes anything. The piece list therefore stays unchanged while runs are measured.
 * RemoveLongBold applies this to the text of a book inside BookRewrite::SchemeB.
 */
#include "bibletools/LongBold.h"

#include <algorithm>
#include <cstdio>

#include "authoring/BookRewrite.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"

std::vector<BoldPiece> SplitBoldPieces(std::string_view text) {
  std::vector<BoldPiece> pieces;
  // Start of the plain run not yet stored. Empty runs are not stored, so a text piece has at least
  // one byte.
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end > start) pieces.push_back({BoldPiece::kText, std::string(text.substr(start, end - start))});
  };
  for (std::size_t i = 0; i < text.size();) {
    std::string_view rest = text.substr(i);
    BoldPiece::Kind kind = BoldPiece::kText;
    std::size_t len = 0;
    if (rest.substr(0, 3) == "<b>" || rest.substr(0, 3) == "<B>") {
      kind = BoldPiece::kOpen;
      len = 3;
    } else if (rest.substr(0, 4) == "</b>" || rest.substr(0, 4) == "</B>") {
      kind = BoldPiece::kClose;
      len = 4;
    }
    if (kind == BoldPiece::kText) {
      // On to the next tag's opening bracket.
      const std::size_t next = text.find('<', i + 1);
      i = next == std::string_view::npos ? text.size() : next;
      continue;
    }
    flush(i);
    pieces.push_back({kind, {}});
    i += len;
    start = i;
  }
  flush(text.size());
  return pieces;
}

bool BoldEndsWithin(const std::vector<BoldPiece>& pieces, std::size_t at, std::size_t length) {
  int open = 0;
  for (std::size_t p = at; p < pieces.size(); ++p) {
    const BoldPiece& piece = pieces[p];
    if (piece.kind == BoldPiece::kText) {
      // Equal length already fails, because the closing marker needs one more byte. "<b>abc</b>"
      // measures 1 + 3 + 1 = 5: it fits in 5 and not in 4.
      if (piece.text.size() >= length) return false;
      length -= piece.text.size();
      continue;
    }
    // Checked before the subtraction, since length is unsigned and would wrap below 0.
    if (length == 0) return false;
    --length;
    if (piece.kind == BoldPiece::kOpen) {
      ++open;
    } else if (piece.kind == BoldPiece::kClose) {
      // With nested runs, an inner closing marker just lowers the count; the one that closes the
      // run at the start decides.
      if (open == 1) return true;
      --open;
    }
  }
  return false;
}

std::string RemoveLongBoldText(std::string_view text, std::size_t maxLength, bool leaveFirstWordBold) {
  const std::vector<BoldPiece> pieces = SplitBoldPieces(text);
  // One flag a piece. Text pieces keep theirs; markers can lose it.
  std::vector<bool> keep(pieces.size(), true);
  // The blanks that became the end of a first bold word, by text run (offsets in the run). A
  // blank taken so counts as a marker of one byte, as the blank did.
  std::vector<std::vector<std::size_t>> wordEnds(pieces.size());
  auto taken = [&wordEnds](std::size_t q, std::size_t at) {
    for (std::size_t t : wordEnds[q])
      if (t == at) return true;
    return false;
  };
  // The kept opening markers still waiting for a closing one. A closing marker uses up one of
  // them, and with none left it is dropped.
  int kept = 0;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const BoldPiece& piece = pieces[p];
    if (piece.kind == BoldPiece::kOpen) {
      if (BoldEndsWithin(pieces, p, maxLength)) {
        ++kept;
      } else if (leaveFirstWordBold) {
        bool found = false;
        // The blank may lie in a later text piece, beyond other markers. One already used by an
        // earlier run is passed over, so two runs never end at the same blank.
        for (std::size_t q = p + 1; q < pieces.size() && !found; ++q) {
          if (pieces[q].kind != BoldPiece::kText) continue;
          for (std::size_t at = pieces[q].text.find(' '); at != std::string::npos;
               at = pieces[q].text.find(' ', at + 1)) {
            if (taken(q, at)) continue;
            wordEnds[q].push_back(at);
            found = true;
            break;
          }
        }
      } else {
        keep[p] = false;
      }
    } else if (piece.kind == BoldPiece::kClose) {
      if (kept > 0) --kept;
      else keep[p] = false;
    }
  }
  std::string out;
  out.reserve(text.size() + 64);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (!keep[p]) continue;
    switch (pieces[p].kind) {
      case BoldPiece::kText: {
        std::vector<std::size_t>& ends = wordEnds[p];
        // The offsets must ascend: each copy starts behind the previous blank, and at - from would
        // wrap if they went backwards.
        std::sort(ends.begin(), ends.end());
        std::size_t from = 0;
        for (std::size_t at : ends) {
          out.append(pieces[p].text, from, at - from);
          out += "</B> ";
          // Steps over the blank, which was written together with the closing marker.
          from = at + 1;
        }
        out.append(pieces[p].text, from, std::string::npos);
        break;
      }
      case BoldPiece::kOpen: out += "<B>"; break;
      case BoldPiece::kClose: out += "</B>"; break;
    }
  }
  return out;
}

bool RemoveLongBold(ToolHost& host, const std::string& bookPath, std::size_t maxLength, bool leaveFirstWordBold,
                    bool ctrlAtOk) {
  return BookRewrite::SchemeB(host, bookPath, BookRewrite::Outcome::kReplaces, ctrlAtOk,
                              [&](std::FILE* book, std::string& work) {
                                std::string text;
                                if (!bibletools::ReadRest(book, text)) {
                                  host.Tell("ERROR: fail to open input file!");
                                  return false;
                                }
                                work = RemoveLongBoldText(text, maxLength, leaveFirstWordBold);
                                return true;
                              });
}
