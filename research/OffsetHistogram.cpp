/*
 * Sorts values into equal bins and prints the bins as coloured HTML table cells. Count fills the
 * bins and keeps the running total and the largest bin, which Write later uses to scale the
 * shades. Write emits just the table parts asked for, so several histograms can share one table:
 * open and header once, a counts row for each, then close. For shades that compare across such
 * rows, the caller passes the same largest bin and total to each call.
 */
#include "research/OffsetHistogram.h"

#include <algorithm>
#include <string>

#include "platform/CodePage.h"

// The constructor relies on this to clear bins_, which has no initialiser of its own. A range of
// -1 means that no value has fixed the scale yet.
void OffsetHistogram::Reset() {
  std::fill(bins_, bins_ + kMaxBins, 0);
  binsInUse_ = 16;
  range_ = -1;
  largest_ = 0;
  total_ = 0;
}

// Later calls still have their range and bins checked, but the scale stays that of the first
// accepted call. With range 1600 and 16 bins, value 450 goes to bin 450 * 16 / 1600 = 4.
void OffsetHistogram::Count(long long value, long long range, int bins) {
  if (bins < 0 || bins > kMaxBins || range == 0) return;
  if (range_ == -1) {
    range_ = range;
    binsInUse_ = bins;
  }
  if (range_ == 0) return;
  long long bin = value * binsInUse_ / range_;
  if (bin < 0 || bin >= kMaxBins) return;
  ++bins_[bin];
  ++total_;
  largest_ = std::max(largest_, bins_[bin]);
}

unsigned BlendTowardsBlack(unsigned c, long long p) {
  // The clamp keeps 100 - p from going negative. For example, 0xAAAAAA at 50 percent gives 170 *
  // 50 / 100 = 85 per channel, so 0x555555.
  p = std::clamp<long long>(p, 0, 100);
  unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  r = static_cast<unsigned>(r * (100 - p) / 100);
  g = static_cast<unsigned>(g * (100 - p) / 100);
  b = static_cast<unsigned>(b * (100 - p) / 100);
  return (r << 16) | (g << 8) | b;
}

void OffsetHistogram::Write(std::FILE* out, std::string_view label, int parts, int largestBin, int largestTotal) const {
  if (!out) return;
  static const std::string kTotal = cp1255::W("<center><small>סה''כ</small></center>");
  static const std::string kRangeHead = cp1255::W("<center><small>מאופסט<br>עד אופסט</small></center>");
  static const std::string kCountLabel = cp1255::W("<center>כמות</center>");
  if (largestBin < 0) largestBin = largest_;
  if (largestTotal < 0) largestTotal = total_;
  const int b = binsInUse_;
  if (parts & kOpen)
    std::fprintf(out,
                 "<table border='1' width='%d' ALIGN=CENTER cellpadding='0' cellspacing='0' style='font:%dpx; "
                 "font-family: Arial; font-weight:kkbold; border-style:solid; border-width:1px; "
                 "border-color:#bbbbbb;'><tbody>",
                 b * 32 + 112, 14);
  // Cells run from index b down to -1: the total first, then the bins from last to first, then the
  // caption. Read from the right, the row therefore starts with the caption and bin 0. The widths
  // 48, 32 per bin and 64 add up to the table's b * 32 + 112.
  if (parts & kHeader) {
    std::fprintf(out, "<tr style='line-height:%d%%;'>\n", 100);
    for (int i = b; i >= -1; --i) {
      if (i == b || i == -1) {
        std::fprintf(out, "<td width='%d' style='background-color:#eeeeee;  border-style:solid; border-width:1px; '>",
                     i == b ? 48 : 64);
        std::fputs((i == b ? kTotal : kRangeHead).c_str(), out);
        std::fputs("</td>", out);
      } else {
        std::fprintf(out,
                     "<td width='%d' style='background-color:#eeeeee; border-style:solid; border-width:1px; '><center>",
                     32);
        // While nothing has been counted the range is -1 and the cells stay blank. With range 1600
        // and 16 bins, cell 4 shows 400 and 499.
        if (range_ > 0)
          std::fprintf(out, "<small><small>%lld<br>%lld</small></small>", i * range_ / b, (i + 1) * range_ / b - 1);
        std::fputs("<center></td>", out);
      }
    }
    std::fputs("</tr>", out);
  }
  if (parts & kCounts) {
    std::fprintf(out, "<tr style='line-height:%d%%;'>\n", 100);
    for (int n = b; n >= -1; --n) {
      if (n == b) {
        std::fprintf(out, "<td width='%d' style='border-style:solid; border-width:1px; '>", 48);
        bool bold = false;
        // Totals from 1000 up are red and bold whatever the other rows hold. Smaller ones darken
        // with their share of largestTotal and turn bold from 90 percent of it, so from 180 when
        // the largest is 200.
        if (total_ < 1000) {
          unsigned colour = largestTotal == 0
                                ? 0xDDDDDDu
                                : BlendTowardsBlack(0xDDDDDD, static_cast<long long>(total_) * 100 / largestTotal);
          std::fprintf(out, "<span style='color:#%06x;'>", colour);
          if (total_ >= largestTotal * 90 / 100) {
            std::fputs("<b>", out);
            bold = true;
          }
        } else {
          std::fputs("<span style='color:red;'><b>", out);
          bold = true;
        }
        std::fprintf(out, "<center>%d</center>", total_);
        if (bold) std::fputs("</b>", out);
        std::fputs("</span>", out);
        std::fputs("</td>", out);
      } else if (n == -1) {
        std::fprintf(out, "<td width='%d' style='background-color:#eeeeee; border-style:solid; border-width:1px; '>",
                     64);
        // The label is a string_view and need not end in a null, so its length is passed along.
        if (label.empty()) std::fputs(kCountLabel.c_str(), out);
        else std::fprintf(out, "<center><small>%.*s</small></center>", static_cast<int>(label.size()), label.data());
        std::fputs("</td>", out);
      } else {
        int count = n < kMaxBins ? bins_[n] : 0;
        // The fullest bin comes out black and emptier ones paler; the zero test avoids a division
        // by zero when no bin has a count.
        unsigned colour =
            largestBin == 0 ? 0xAAAAAAu : BlendTowardsBlack(0xAAAAAA, static_cast<long long>(count) * 100 / largestBin);
        std::fprintf(out, "<td width='%d' style='border-style:solid; border-width:1px; '><center>", 32);
        if (count != 0) std::fprintf(out, "<b><span style='color:#%06x'>%d</span></b>", colour, count);
        else std::fprintf(out, "<span style='color:#%06x'>-</span>", colour);
        std::fputs("<center></td>", out);
      }
    }
  }
  // The counts row is left open above. In HTML the next row's opening tag ends it, and after the
  // last row this closing tag does.
  if (parts & kClose) std::fputs("</tr></tbody></table>", out);
}
