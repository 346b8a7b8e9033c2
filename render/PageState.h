// How the next page is opened: who asked for it, where it is shown, and the flags that the page
// builders read. Reset after every page that is made, so that a flag never leaks into the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PageState {
  int navigationSource = 0;  // as g_NavigationSource when the request was made
  std::string anchor;        // the anchor the page is to be shown at, empty for "EntryPoint"
  // Set by the quiz command "trivia_show_all_answers": the quiz book is shown as text.
  bool showAllQuizAnswers = false;
  // A found word's place: the byte position counted from the first '$' of the book file (of
  // layer exactFindFile in a combined book), -1 for none. The line that holds it gets the
  // anchor "ExactFindPoint".
  std::int64_t exactFindPosition = -1;
  int exactFindFile = 0;
  // For a combined book: the layers chosen for this opening (index 1 onwards; true = shown).
  // Empty: the user's stored choice.
  std::vector<bool> chosenLayers;

  // Clears every flag after a page was made.
  void Reset() { *this = PageState(); }
};

extern PageState g_PageState;
