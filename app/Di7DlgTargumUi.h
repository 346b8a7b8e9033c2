// The main window's side of the translation dictionary builder: the one builder of the
// process, with the window's message boxes and keys, its pages shown in the active pane and
// its note editor.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "authoring/TargumDictionary.h"

// The builder of the process, made on first use.
TargumDictionaryBuilder& TargumDictionary();

// How the book is chosen from the five book names: the popup at the mouse by default; tests
// install their own choice (-1: none). Returns the previous picker.
using TargumBookPicker = std::function<int(std::span<const std::string> names)>;
TargumBookPicker SetTargumBookPicker(TargumBookPicker picker);
