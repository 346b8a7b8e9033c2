// The three numberings of the 39 books of the Hebrew Bible that the library carries: the
// pointed edition (760-798), the unpointed edition (721-759) and the third numbering used by
// bookmarks and links of other editions (1424-1463 without 1430). Entry i of each row is the
// same book.
#pragma once

inline constexpr int kBibleBookCount = 39;

// Without reverse: an id of the pointed row, or failing that of the unpointed row, gives the id
// at the same place of the third row. With reverse: an id of the third row gives the pointed
// row's id. An id found nowhere gives itself with keepUnknown, else 0.
int MapBibleBookId(int id, bool reverse, bool keepUnknown);
