#include "controls/chrome/bounded_copy.h"

#include <cstring>

void CopyTextBounded(char* target, std::size_t capacity, const char* text) {
    if (capacity == 0)
        return;
    target[0] = '\0';
    if (!text)
        return;
    std::size_t length = strnlen(text, capacity - 1);
    // A cut inside a character moves back to the start of that character.
    if (text[length] != '\0')
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(target, text, length);
    target[length] = '\0';
}
