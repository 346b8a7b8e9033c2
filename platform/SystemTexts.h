// The language of the texts the system's own dialogs show (the colour chooser's buttons and
// labels, for example). The program speaks Hebrew whatever language the session is in.
#pragma once

namespace plat {

// Switches the message texts of the system libraries to Hebrew when a Hebrew locale is
// installed. Only the messages category changes: numbers, dates and sorting keep the session's
// rules, which the core's parsing relies on. Returns whether a Hebrew locale was taken.
bool UseHebrewSystemTexts();

}  // namespace plat
