/*
 * Computes SHA-256 digests of memory and of files as lowercase hex and compares such texts.
 * Failure is reported as an empty string, which SameSha256 matches with nothing.
 */
#include "downloads/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// Frees the context on every return; EVP_MD_CTX_free accepts null, so a failed allocation needs no
// special case.
struct DigestContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

std::string Hex(const unsigned char* bytes, unsigned n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    // The high half comes first: byte 0xAF gives "af".
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (!EVP_Digest(data.data(), data.size(), md, &n, EVP_sha256(), nullptr)) return {};
  return Hex(md, n);
}

std::string FileSha256Hex(std::string_view path) {
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return {};
  DigestContext d;
  bool ok = d.ctx && EVP_DigestInit_ex(d.ctx, EVP_sha256(), nullptr);
  std::vector<unsigned char> buf(1 << 20);
  while (ok) {
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
    if (n > 0) ok = EVP_DigestUpdate(d.ctx, buf.data(), n);
    // A short read means the end or an error, and ferror tells which. A file of exactly 1 MiB
    // takes a second, empty read.
    if (n < buf.size()) {
      ok = ok && !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (!ok || !EVP_DigestFinal_ex(d.ctx, md, &n)) return {};
  return Hex(md, n);
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool SameSha256(std::string_view a, std::string_view b) {
  // Both sides must be well formed, so two failed digests do not compare as equal.
  return IsSha256Hex(a) && IsSha256Hex(b) && plat::EqualNoCase(a, b);
}
