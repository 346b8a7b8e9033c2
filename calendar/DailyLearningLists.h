// The number lists of the daily-learning settings ("EnabledBooks" of DailyLearning.cfg).
#pragma once

#include <string_view>

// Reads up to max decimal numbers, any non-digit characters separating them (so a '-' never
// makes a number negative); returns how many were read.
int ParseNumberList(std::string_view text, int* out, int max);
