/*
 * Keeps one heap block and its recorded size, growing it with realloc when a request exceeds that
 * size; a pointer handed out earlier is stale after such a request.
 */
#include "foundation/text/SharedTextBuffer.h"

#include <cstdlib>
#include <cstring>

#include "foundation/messages/UserMessage.h"

namespace {
char* g_buffer = nullptr;
std::size_t g_size = 0;
std::size_t g_limit = 0;
}  // namespace

char* GlobalGetTextBuffer(std::size_t size) {
  if (g_buffer && size <= g_size) return g_buffer;
  std::size_t want = size < 1999000 ? 2000000 : size + 1000;
  char* grown = nullptr;
  if (g_limit == 0 || want <= g_limit) grown = static_cast<char*>(std::realloc(g_buffer, want));
  if (!grown) {
    // A failed realloc leaves the old block allocated, so it is freed here and its content is
    // lost.
    std::free(g_buffer);
    g_buffer = nullptr;
    g_size = 0;
    ShowUserMessage("ERROR: fail to allocate memory!");
    return nullptr;
  }
  if (!g_buffer) grown[0] = 0;
  g_buffer = grown;
  g_size = want;
  return g_buffer;
}

char* GetSharedTextBuffer(int size) { return GlobalGetTextBuffer(size < 0 ? 0 : static_cast<std::size_t>(size)); }

std::size_t SharedTextBufferSize() { return g_size; }

void SetSharedTextBufferLimitForTests(std::size_t limit) { g_limit = limit; }
