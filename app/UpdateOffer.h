// The offer of a downloaded new version: the box's title and text (Windows-1255).
#pragma once

#include <string>

// "הושלמה הורדהת גירסה אוטומטית".
const std::string& NewVersionOfferTitle();
// The text for update n with its what's-new text. Where the installer can run (canInstall)
// the question is whether to exit and install now; elsewhere whether to open the folder of
// the downloaded versions now.
std::string NewVersionOfferText(int n, const std::string& whatsNew, bool canInstall);
// The message that the downloaded installer of update n was refused: it did not match the
// hash the update page gave, and nothing of it was kept.
std::string RefusedVersionText(int n);
