// The editors' tools that live beside the main window's folder take over its commands, keys
// and page links: the program does it before its window starts, and tests of the whole window
// do the same.
#pragma once

void InstallEditorToolsOnMainWindow();
