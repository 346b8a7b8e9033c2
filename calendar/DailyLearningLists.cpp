/*
 * Scans text for digit runs and stores each as an int, clamped at INT_MAX; digits stop being added
 * once v reaches INT_MAX, so v cannot overflow.
 */
#include "calendar/DailyLearningLists.h"

#include <climits>

int ParseNumberList(std::string_view text, int* out, int max) {
  int count = 0;
  std::size_t i = 0;
  while (i < text.size() && count < max) {
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    if (i == text.size()) break;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (v < INT_MAX) v = v * 10 + (text[i] - '0');
      ++i;
    }
    out[count++] = v > INT_MAX ? INT_MAX : static_cast<int>(v);
  }
  return count;
}
