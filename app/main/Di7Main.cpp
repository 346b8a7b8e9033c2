// The di7 program: the application object runs everything.
#include <wx/app.h>

#include "app/Di7App.h"

wxIMPLEMENT_APP(CDi7App);
