// SHA-256 digests as 64 lower-case hexadecimal digits (the form update pages publish).
#pragma once

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view data);
// The digest of a file's bytes; "" when it cannot be read.
std::string FileSha256Hex(std::string_view path);
// Whether the text is 64 hexadecimal digits.
bool IsSha256Hex(std::string_view text);
// Two digests are the same one (letter case aside); an empty or malformed one matches nothing.
bool SameSha256(std::string_view a, std::string_view b);
