/*
 * Mixes colours channel by channel and writes rows of red, green and blue bytes as a JPEG file
 * through libjpeg. WriteJpegFile converts to grey when colour is off, encodes into a temporary
 * file and hands that to ReplaceFile only once encoding and closing have succeeded. A fatal
 * libjpeg error does not return to the library: JpegFatalErrorExit stores its text and jumps back
 * into EncodeJpeg, which turns it into a false result.
 */
#include "foundation/draw/DrawUtils.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"

// kNoColor gets no special treatment: its three channels read as 255, so it mixes as white.
COLORREF BlendColors(COLORREF colourA, COLORREF colourB, int percent) {
  int p = std::clamp(percent, 0, 100);
  // Integer division drops the fraction: 100 and 200 at 25 percent give (7500 + 5000) / 100 = 125.
  auto mix = [p](int a, int b) { return (a * (100 - p) + b * p) / 100; };
  return RGB(mix(GetRValue(colourA), GetRValue(colourB)), mix(GetGValue(colourA), GetGValue(colourB)),
             mix(GetBValue(colourA), GetBValue(colourB)));
}

COLORREF GlobalBlendColors(COLORREF colourA, COLORREF colourB, int percent) {
  return BlendColors(colourA, colourB, percent);
}

namespace {

// mgr must stay the first member, because JpegFatalErrorExit casts the library's pointer to it
// back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void IgnoreJpegMessage(j_common_ptr) {}

// Plain C data only between setjmp and the library calls: the error exit jumps back here.
// components is 3 (rows of red, green, blue) or 1 (rows of grey); a failure leaves libjpeg's
// own text in message.
bool EncodeJpeg(std::FILE* out, const unsigned char* pixels, int width, int height, int components, int quality,
                char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  err.message[0] = '\0';
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFatalErrorExit;
  err.mgr.output_message = IgnoreJpegMessage;
  // setjmp gives 0 on the direct pass and 1 after the jump. The text is copied out here because
  // err ends with this call.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::memcpy(message, err.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Rows are packed without padding: a width of 5 with 3 components makes 15 bytes a row.
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // jpeg_write_scanlines advances next_scanline itself, which moves the loop on.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

extern "C" void JpegFatalErrorExit(j_common_ptr info) {
  JpegError* e = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, e->message);
  // libjpeg requires that its error exit never returns; the jump is valid only while EncodeJpeg is
  // still running.
  std::longjmp(e->jump, 1);
}

std::vector<unsigned char> RgbToGray(const unsigned char* rgb, int width, int height) {
  std::vector<unsigned char> gray(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < gray.size(); ++i) {
    const unsigned char* p = rgb + i * 3;
    // The weights add up to 1, so the result fits a byte; 200, 100, 50 gives 124.2, stored as 124.
    gray[i] = static_cast<unsigned char>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
  }
  return gray;
}

bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality) {
  return WriteJpegFile(path, rgb, width, height, quality, JpegWriteOptions{});
}

bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality,
                   const JpegWriteOptions& options) {
  if (!rgb || width <= 0 || height <= 0 || path.empty()) return false;
  std::vector<unsigned char> gray;
  if (!options.color) {
    try {
      gray = RgbToGray(rgb, width, height);
    } catch (const std::bad_alloc&) {
      if (options.report) ShowUserMessage("Memory error", {}, kMsgOk | kMsgIconError);
      return false;
    }
  }
  std::string tmp = plat::TempSiblingPath(path);
  std::FILE* out = plat::OpenFile(tmp, "wb");
  if (!out) {
    if (options.report) {
      // The path is an argument, never part of the format.
      std::string text = "JpegFile :\nCan't open " + std::string(path) + "\n";
      ShowUserMessage(text, {}, kMsgOk | kMsgIconError);
    }
    return false;
  }
  char message[JMSG_LENGTH_MAX] = {};
  bool encoded = options.color ? EncodeJpeg(out, rgb, width, height, 3, std::clamp(quality, 1, 100), message)
                               : EncodeJpeg(out, gray.data(), width, height, 1, std::clamp(quality, 1, 100), message);
  // The stream's error flag has to be read before fclose, after which the stream may not be used.
  bool ok = !std::ferror(out) && encoded;
  // fclose stands left of && so that it runs after a failed encoding too. It also flushes buffered
  // bytes, so a full disk may show only here.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    plat::RemoveFile(tmp);
    if (!encoded && options.report) ShowUserMessage(message, "JPEG Fatal Error", kMsgOk | kMsgIconError);
    return false;
  }
  return plat::ReplaceFile(tmp, path);
}
