// The rich-text model: formatted text flattened into one byte a character and eleven
// attribute bytes a character (colour, size, font, bold, italic, underline, Mark-4 .. Mark-0),
// with tables of the colours, fonts and sizes met. The conversion rules rewrite copies of it
// (ApplyConvertSettings) and EmitHtml writes a range of it as an HTML page.
//
//   g_RichTextModel.Analyze(&source);      // the text of a rich-text control (a run source)
//   std::string page;
//   g_RichTextModel.EmitHtml(page, false, 0, INT_MAX, false, false, &g_RichConvertSettings);
#pragma once

#include <array>
#include <string>

#include "foundation/draw/Color.h"
#include "replacer/rich/ByteArray.h"

class RichRunSource;

namespace replacer {

class RichConvertSettings;

// Attribute indexes of the model.
enum RichAttribute : int {
  kAttrColor = 0,
  kAttrSize = 1,
  kAttrFont = 2,
  kAttrBold = 3,
  kAttrItalic = 4,
  kAttrUnderline = 5,
  kAttrMark4 = 6,
  kAttrMark3 = 7,
  kAttrMark2 = 8,
  kAttrMark1 = 9,
  kAttrMark0 = 10,
  kAttrCount = 11
};

struct AttributeStat {
  int attribute = 0;
  int changes = 0;
  int nonZero = 0;
};

class RichTextModel {
 public:
  static constexpr int kTableSize = 255;
  static constexpr int kSizeCount = 2560;  // sizes in tenths of a point, 0 .. 2,559
  // Added to the marks' change counts so that they always nest innermost.
  static constexpr int kMarkOrderBias = 0x3FFFFFFF;

  RichTextModel();
  RichTextModel(const RichTextModel&) = delete;
  RichTextModel& operator=(const RichTextModel&) = delete;

  // Fills the model from the runs of a source (a control's text); false without a source.
  bool Analyze(RichRunSource* source);

  int FindFont(const std::string& name, bool add);
  int FindColor(COLORREF color, bool add);
  int FindSize(int tenths, bool add);
  const std::string* GetFonts(int& count) const {
    count = fontCount_;
    return fonts_.data();
  }
  const COLORREF* GetColors(int& count) const {
    count = colorCount_;
    return colors_.data();
  }
  const int* GetSizes(int& count, int& dominant) const {
    count = sizeCount_;
    dominant = dominantSize_;
    return sizes_.data();
  }

  void ComputeAttributeOrder(const ByteArray* attributes);
  const AttributeStat* GetAttributeStats(int& count);
  void SaveTableCounts();
  void RestoreTableCounts();

  // Applies every rule of settings, in order, to a text and its eleven attribute arrays.
  void ApplyConvertSettings(ByteArray& text, ByteArray* attributes, const RichConvertSettings* settings);
  // The page of the characters start .. end (both included).
  void EmitHtml(std::string& page, bool shortTags, int start, int end, bool showTags, bool showAscii,
                const RichConvertSettings* settings);
  const AttributeStat* StatsWithSettings(int& count, const RichConvertSettings* settings);

  int CharacterCount() const { return characterCount_; }
  const ByteArray& Text() const { return text_; }
  const ByteArray& Attribute(int k) const { return attributes_[static_cast<std::size_t>(k)]; }
  const AttributeStat* Order() const { return order_.data(); }

 private:
  void Reset();
  void CopyArrays(ByteArray& text, ByteArray* attributes) const;

  std::array<int, kSizeCount> histogram_{};
  ByteArray text_;
  std::array<ByteArray, kAttrCount> attributes_;
  ByteArray mask_;
  ByteArray levels_;
  std::array<AttributeStat, kAttrCount> order_{};
  int characterCount_ = 0;
  std::array<COLORREF, kTableSize> colors_{};
  int colorCount_ = 0;
  std::array<std::string, kTableSize> fonts_;
  int fontCount_ = 0;
  std::array<int, kTableSize> sizes_{};
  int sizeCount_ = 0;
  int savedColorCount_ = 0, savedFontCount_ = 0, savedSizeCount_ = 0;
  int dominantSize_ = 0;
};

// The program's one model.
extern RichTextModel g_RichTextModel;

}  // namespace replacer
