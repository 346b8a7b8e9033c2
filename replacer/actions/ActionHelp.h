// The texts behind the settings panel's buttons: the help of every operation, the wildcard
// help, the wrap presets of the OLD field's menu and the character-set macros of the condition
// editor's menu. Texts are Windows-1255 with CR LF line breaks.
#pragma once

#include <string>

namespace replacer {

// The help of an operation code; empty for 7 and for codes outside 0-27.
std::string OperationHelpText(int code);
// The text of the wildcard help box.
std::string WildcardHelpText();

// A prefix and suffix that the wrap operation's menu offers.
struct WrapPreset {
  const char* name;
  const char* prefix;  // into the OLD field
  const char* suffix;  // into the NEW field
};
constexpr int kWrapPresetCount = 5;
extern const WrapPreset kWrapPresets[kWrapPresetCount];

// The character-set macros that condition texts understand, in menu order.
constexpr int kConditionMacroCount = 5;
extern const char* const kConditionMacroNames[kConditionMacroCount];

}  // namespace replacer
