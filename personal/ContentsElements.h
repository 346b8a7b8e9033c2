// Elements of the library contents page that other pages share.
#pragma once

#include <string>

struct BookInfo;

// The title text of a book: "???" without one; the display name when preferred and not empty,
// else the title; "(ט)" becomes "עם טעמים" and "(מ)" "תצוגה משולבת"; a mixed-display book whose
// text lacks "תצוגה משולבת" gets "(תצוגה משולבת)" after it.
std::string GetBookDisplayTitle(const BookInfo* book, bool preferDisplayName);
