// Dialog layouts built into the programs: XRC documents held as text in the executable.
#pragma once

namespace plat {

// Hands the XRC document (UTF-8 text) to wx's resources under documentName, once per name for
// the program's run. False when the text is not a well-formed document or wx refuses it.
bool LoadEmbeddedXrc(const char* xrcUtf8, const char* documentName);

}  // namespace plat
