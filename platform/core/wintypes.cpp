/*
 * Scales a value by a ratio in 64 bits with rounding; -1 marks a zero divisor or a result past int
 * range.
 */
#include "platform/core/wintypes.h"

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0)
        return -1;
    long long product = static_cast<long long>(nNumber) * nNumerator;
    // For MulDiv(5, 3, 2): product 15, half 1, magnitude 16, result 8; with -5 the sign flips to
    // give -8.
    long long half = (nDenominator < 0 ? -static_cast<long long>(nDenominator) : nDenominator) / 2;
    // Round half away from zero, as the system call does.
    bool negative = (product < 0) != (nDenominator < 0);
    long long magnitude = (product < 0 ? -product : product) + half;
    long long result = magnitude / (nDenominator < 0 ? -static_cast<long long>(nDenominator) : nDenominator);
    if (result > 0x7FFFFFFF)
        return -1;
    return static_cast<int>(negative ? -result : result);
}
