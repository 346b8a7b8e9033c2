#include "foundation/draw/DrawUtils.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/Files.h"

COLORREF BlendColors(COLORREF colourA, COLORREF colourB, int percent) {
  int p = std::clamp(percent, 0, 100);
  auto mix = [p](int a, int b) { return (a * (100 - p) + b * p) / 100; };
  return RGB(mix(GetRValue(colourA), GetRValue(colourB)), mix(GetGValue(colourA), GetGValue(colourB)),
             mix(GetBValue(colourA), GetBValue(colourB)));
}

COLORREF GlobalBlendColors(COLORREF colourA, COLORREF colourB, int percent) {
  return BlendColors(colourA, colourB, percent);
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
  JpegError* e = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(e->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

// Plain C data only between setjmp and the library calls: the error exit jumps back here.
bool EncodeJpeg(std::FILE* out, const unsigned char* rgb, int width, int height, int quality) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = IgnoreJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality) {
  if (!rgb || width <= 0 || height <= 0 || path.empty()) return false;
  std::string tmp = plat::TempSiblingPath(path);
  std::FILE* out = plat::OpenFile(tmp, "wb");
  if (!out) return false;
  bool ok = EncodeJpeg(out, rgb, width, height, std::clamp(quality, 1, 100));
  ok = !std::ferror(out) && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    plat::RemoveFile(tmp);
    return false;
  }
  return plat::ReplaceFile(tmp, path);
}
