// Copies text into a fixed buffer of the Windows records the chrome controls fill.
#pragma once

#include <cstddef>

// Copies at most capacity - 1 bytes of `text` and a NUL, never cutting a UTF-8
// character in two; a null text leaves an empty buffer.
void CopyTextBounded(char* target, std::size_t capacity, const char* text);
