/*
 * Keeps the program's one text painter and one picture decoder as plain pointers, null until set
 * and not owned here.
 */
#include "skin/SkinText.h"

namespace {
TextPainter* g_textPainter = nullptr;
PictureDecoder g_pictureDecoder = nullptr;
}  // namespace

TextPainter* GetTextPainter() { return g_textPainter; }
void SetTextPainter(TextPainter* painter) { g_textPainter = painter; }
PictureDecoder GetPictureDecoder() { return g_pictureDecoder; }
void SetPictureDecoder(PictureDecoder decoder) { g_pictureDecoder = decoder; }
