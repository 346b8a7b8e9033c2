// Failed writes on purpose, as a full disk gives them (for tests); beside FailReplacingWrite.
#pragma once

#include "platform/Files.h"

namespace plat {

// Makes every replacing write from now on fail at the step, until FailReplacingWrite disarms it.
void FailEveryReplacingWrite(WriteStep step = WriteStep::kTempFile);

}  // namespace plat
