#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::util {

// Prints byte counts and rates grouped or scaled, and parses size texts with
// byte or bit units or in the syntax of rsync's size options.
//
// Format kinds: 1 grouped by the locale; 2 grouped, then shortened to the
// leading group with a unit letter; 3 to 5 scaled by 1,024 ("Ki".., "k".., "K"..);
// 6 and 7 scaled by 1,000 ("k".., "K"..); anything else the plain number.
class ZyruNumberInBytesOrBits {
public:
    virtual ~ZyruNumberInBytesOrBits() = default;

    // Each answers the text length, or -1 with the buffer zeroed.
    static int formatNumber(int64_t value, int kind, char* buffer, size_t bufferSize);
    static int formatNumber(uint64_t value, int kind, char* buffer, size_t bufferSize);
    static int formatNumber(double value, int kind, char* buffer, size_t bufferSize);

    // Divides by base (1,000 or 1,024) until the quotient falls below it; answers
    // the last dividend over the base and stores the number of divisions.
    static double parseUnits(int64_t value, int64_t base, int& divisions);
    static double parseUnits(uint64_t value, int64_t base, int& divisions);

    static int _toHumanReadableKxbase(int kind, char* buffer, size_t bufferSize, double value, int divisions);

    // Digits followed by a byte or bit unit; 0 for every refusal.
    static uint64_t parse(const char* text, bool clamp);
    // rsync's size syntax ("1.5M", "10KiB", "1G-1"); throws
    // SefoIllegalArgumentException for a malformed text.
    static int64_t parseAsRsyncFormat(const char* text, int defaultPower);
};

// Shortens a grouped number text in place ("1,234,567" becomes "1.23M") and
// answers the new length. A text without a group separator only loses its
// fraction ("1.500000" becomes "1"), and the length given is answered as it is.
int _to_human_readable(char* buffer, size_t bufferSize, int length);

}  // namespace _zyr::util
