// The cantillation tools as the main window's commands: the restorer's test tool (29224), the
// rebuild of the cantillated books on the shown book (29225), and the editor behind the line
// editor's "T" button.
#pragma once

#include "bibletools/BibleToolCommands.h"

void InstallCantillationTools(const ToolActionInstaller& install, ToolHost& host);
