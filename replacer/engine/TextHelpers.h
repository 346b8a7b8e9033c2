// Replacer's small text routines: the tokenizer and trimmer that the engine, the batch and
// files-list runs and the command-file reader share, and the decoders of action texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/utils.h"

namespace replacer {

// Takes the next token of text from *cursor: separator bytes are skipped first (false at the
// end of the text); a byte of operators is a token of its own, or of two bytes when the next
// byte is also an operator and both are in pairs; any other token runs up to the next
// separator or operator. *cursor moves behind the token; *start (when given) receives its
// position.
bool NextToken(std::string_view text, std::size_t* cursor, std::string& token, std::string_view separators,
               std::string_view operators = {}, std::string_view pairs = {}, std::size_t* start = nullptr);

// A copy without leading blanks and TABs and without trailing bytes of value 0x20 or below.
std::string TrimSpaces(std::string_view text);

// Cuts text at every byte that is one of the delimiters; the part after the last delimiter is
// always stored (an empty text gives one empty part); stops after maxCount parts.
int SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out, int maxCount);

// Decodes the escapes of an action text when a script is loaded: "\\" gives one backslash
// and protects what follows, "$$" stays "$$" and protects what follows, "\n" "\r" "\t" give
// LF, CR and TAB, "$A".."$H" the wildcard codes 0x0E-0x15, "$a".."$h" 0x16-0x1D, and
// "$1".."$8" the private markers 0x01-0x08.
void DecodeEscapes(std::string& text);
std::string DecodedEscapes(std::string_view text);

// Decodes "\n", "\r" and "\t" once more (operations whose parameters were decoded at load).
void DecodeBasicEscapes(std::string& text);

// A message about a script line: format holds one %d for the line's number.
std::string LineMessage(const char* format, int lineNumber);

// Shows the blanks of a text in a list cell: every blank becomes the byte 0x95 (a bullet), then
// every "-" becomes the byte 0x96 (a dash) followed by a blank.
void MakeBlanksVisible(std::string& text);

// The wildcard codes that action texts can name ("$A".."$h").
constexpr unsigned char kFirstWildcardCode = 0x0E;
constexpr unsigned char kLastWildcardCode = 0x1D;
inline bool IsWildcardCode(unsigned char c) { return c >= kFirstWildcardCode && c <= kLastWildcardCode; }
bool ContainsWildcardCode(std::string_view text);
// Empty, or its first byte a wildcard code.
bool StartsWithWildcardCode(std::string_view text);

}  // namespace replacer
