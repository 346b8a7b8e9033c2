// The wx file dialog behind PromptForFile and BrowseForFile.
#pragma once

#include <optional>
#include <string>

#include "foundation/messages/FileDialogs.h"

// Shows the request as a wxFileDialog (modal, over the active top-level window) and returns the
// chosen path, or nothing when the user cancelled.
std::optional<std::string> RunWxFileDialog(const FileDialogRequest& request);
// The file dialog RunWxFileDialog is showing now, or null (the native dialog is not among wx's
// top-level windows).
class wxFileDialog;
wxFileDialog* ShownFileDialog();
// Makes RunWxFileDialog the runner of every file dialog; the application calls it at start-up.
void InstallFileDialogs();
