// The Bible-text tools that work from fixed files and fixed book ids, as the main window's
// commands run them: the aliyah labels (29221), the commentary merge (29227), the pointed-word
// sources (29228), the numbered split (29243) and the compilation update (29249).
#pragma once

#include "bibletools/BibleToolCommands.h"

void InstallBibleTextTools(const ToolActionInstaller& install, ToolHost& host);
