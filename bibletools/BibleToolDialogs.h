// The dialogs of the Bible-text tools share their layout file and the way they are run (tests
// put their own runner here to set the values and press a button).
#pragma once

#include <functional>

class wxDialog;
class wxWindow;

// Loads the layouts once; false when they cannot be read.
bool LoadBibleToolDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name);

// Runs a tool's dialog modally: wxID_OK or wxID_CANCEL. Empty: ShowModal.
using BibleToolDialogRunner = std::function<int(wxDialog& dialog)>;
BibleToolDialogRunner SetBibleToolDialogRunner(BibleToolDialogRunner runner);
int RunBibleToolDialog(wxDialog& dialog);
