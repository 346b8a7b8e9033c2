// The hand-off file through which a separate OCR program passes recognised text to Replacer.
// The OCR program writes the file; while "OCR Slave" is set, the main window takes each new
// file over by renaming it to the same path with ".tmp" (the single step that takes it away
// from the writer), reads its text as the main text and runs the script over it.
//
// The file lies in the user's own runtime folder, where no other user can place one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace replacer {

// The most of a hand-off file that is taken as the main text.
constexpr std::size_t kMaxOcrTextBytes = 99999;
constexpr const char* kOcrHandOffFileName = "ZevuraLastDispForReplacer.txt";

// "$XDG_RUNTIME_DIR/ZevuraLastDispForReplacer.txt"; without a runtime folder the file lies in
// "runtime" (made with rights for the user alone) in the per-user folder.
std::string DefaultOcrHandOffPath();
// The hand-off file: [General] OcrHandOffFile of UserConfig.cfg, the default above when it is
// not set.
std::string OcrHandOffPath();

// One poll: removes the take-over file of the previous text, renames the hand-off file to it,
// and reads at most kMaxOcrTextBytes of it. Nothing when there is no new hand-off file (or it
// cannot be taken over now; the next poll tries again).
std::optional<std::string> TakeOcrHandOff(std::string_view path);

}  // namespace replacer
