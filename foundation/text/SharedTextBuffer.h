// The shared text buffer: one growable buffer of at least 2,000,000 bytes that the renderer,
// the page builders and the tools read whole files into. It belongs to the user-interface
// thread; worker threads use buffers of their own.
#pragma once

#include <cstddef>

// Returns the buffer grown to hold at least size bytes: a request below 1,999,000 bytes gives
// 2,000,000 bytes, a larger one size plus 1,000; the content is kept when it grows. When the
// memory cannot be had it shows "ERROR: fail to allocate memory!", the recorded size becomes 0
// and the result is null.
char* GlobalGetTextBuffer(std::size_t size);
char* GetSharedTextBuffer(int size);
// The size of the buffer now (0 before the first request or after a failure).
std::size_t SharedTextBufferSize();
// Test hook: the largest size the buffer may grow to (0 for no limit).
void SetSharedTextBufferLimitForTests(std::size_t limit);
