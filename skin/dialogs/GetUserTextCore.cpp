/*
 * Supplies the text prompt's plain fill and its Windows-1255 button labels; without an active
 * canvas the fill does nothing.
 */
#include "skin/dialogs/GetUserTextCore.h"

#include "platform/CodePage.h"
#include "skin/DibCanvas.h"

void GetUserTextCore::PaintFill(DibCanvas* dc) {
  if (dc && dc->IsActive()) dc->FillSolidRect(0, 0, 800, 300, kFillColor);
}

std::string GetUserTextCore::OkText() { return cp1255::W("בצע"); }
std::string GetUserTextCore::CancelText() { return cp1255::W("בטל"); }
