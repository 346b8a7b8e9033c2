// What the replacing writers of platform/ share beyond Files.h: the armed write failure and the
// note of the last failed write, so that a batch of files counts as replacing writes too.
#pragma once

#include <string_view>

#include "platform/Files.h"

namespace plat::files_internal {

// Called once at the start of each replacing write: the step (a WriteStep) at which this
// write is to fail, or -1 when it is not the armed one.
int TakeArmedWriteFailure();
// Records the failure that LastWriteError tells.
void NoteFailedWrite(std::string_view target, WriteStep step, int error);

}  // namespace plat::files_internal
