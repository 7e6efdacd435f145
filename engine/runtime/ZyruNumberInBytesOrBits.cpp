/*
 * Turns numbers into short texts for people and size texts back into byte counts. The integer
 * formatters share formatInteger, which either scales with printScaled or prints the digits and,
 * for kind 2, lets _to_human_readable shorten them; the double formatter scales through parseUnits
 * and _toHumanReadableKxbase instead. Prints pass through finishPrint, so one that does not fit
 * leaves a zeroed buffer and -1. The two parsers are separate: parse reports a refusal as 0,
 * parseAsRsyncFormat by an exception. No state is kept between calls, but grouping follows the
 * process locale.
 */
#include "engine/runtime/ZyruNumberInBytesOrBits.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/string.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruNumberInBytesOrBits";

// The index is the number of divisions by the base, 0 to 6, so each table must keep seven entries.
const char* const kUnitsKi[] = {"", "Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};
const char* const kUnitsLowerK[] = {"", "k", "M", "G", "T", "P", "E"};
const char* const kUnitsUpperK[] = {"", "K", "M", "G", "T", "P", "E"};

bool isScaledKind(int kind) {
    return kind >= 3 && kind <= 7;
}

// Meaningful for scaled kinds only; any other kind would get 1024 as well.
int64_t baseOfKind(int kind) {
    return (kind == 6 || kind == 7) ? 1000 : 1024;
}

// Callers must refuse more than 6 divisions first, because the tables are indexed without a check
// here. Zero or fewer divisions give no unit.
const char* unitOf(int kind, int divisions) {
    if (divisions < 1) {
        return "";
    }
    switch (kind) {
        case 3:
            return kUnitsKi[divisions];
        case 4:
        case 6:
            return kUnitsLowerK[divisions];
        // Kinds 5 and 7 share the upper-case table and differ only in their base.
        default:
            return kUnitsUpperK[divisions];
    }
}

void clear(char* buffer, size_t bufferSize) {
    if (buffer != nullptr && bufferSize > 0) {
        std::memset(buffer, 0, bufferSize);
    }
}

// A print that failed or did not fit counts as a failure: the caller must
// never see a length past the end of its buffer.
int finishPrint(int n, char* buffer, size_t bufferSize) {
    // snprintf answers the length it wanted, without the terminator. "1.50Ki" has 6 characters, so
    // a 6-byte buffer gives 6 >= 6 and fails, while 7 bytes are enough.
    if (n < 0 || static_cast<size_t>(n) >= bufferSize) {
        clear(buffer, bufferSize);
        return -1;
    }
    return n;
}

// Scaled print of a value that is at least the base.
template <typename T>
int printScaled(T value, int kind, char* buffer, size_t bufferSize) {
    const T base = static_cast<T>(baseOfKind(kind));
    // The limit is the base squared less one. A value up to it needs just the one division done in
    // floating point below, which is where the two decimals come from.
    const T limit = base == 1024 ? static_cast<T>(1048575) : static_cast<T>(999999);
    int divisions = 0;
    for (;;) {
        // Counted before the test so that the final floating-point division is included. 5,242,880
        // with base 1024 is above the limit at 1, becomes 5120, and stops at 2: 5120 / 1024 prints
        // "5.00Mi".
        ++divisions;
        if (value <= limit) {
            break;
        }
        value = base == 1024 ? static_cast<T>(value >> 10) : static_cast<T>(value / base);
    }
    if (divisions > 6) {
        clear(buffer, bufferSize);
        return -1;
    }
    const double shown = static_cast<double>(value) / static_cast<double>(base);
    return finishPrint(std::snprintf(buffer, bufferSize, "%.2f%s", shown, unitOf(kind, divisions)), buffer, bufferSize);
}

// Common body of the two integer overloads. grouped and plain are printf formats that must match
// T, as value is passed to snprintf as it is.
template <typename T>
int formatInteger(T value, int kind, char* buffer, size_t bufferSize, const char* grouped, const char* plain) {
    if (buffer == nullptr || bufferSize == 0) {
        return -1;
    }
    if (isScaledKind(kind)) {
        // Negative values are below the base too, so they print unscaled: -5000 becomes
        // "-5000.00".
        if (value < static_cast<T>(baseOfKind(kind))) {
            return finishPrint(std::snprintf(buffer, bufferSize, "%.2f%s", static_cast<double>(value), ""), buffer,
                               bufferSize);
        }
        return printScaled(value, kind, buffer, bufferSize);
    }
    const int n = std::snprintf(buffer, bufferSize, (kind == 1 || kind == 2) ? grouped : plain, value);
    // The length has to be checked before shortening, since _to_human_readable must get a complete
    // text.
    if (finishPrint(n, buffer, bufferSize) < 0) {
        return -1;
    }
    if (kind == 2) {
        return _to_human_readable(buffer, bufferSize, n);
    }
    return n;
}

template <typename T>
double divideUnits(T value, int64_t base, int& divisions) {
    // Refusing other bases also keeps the loop finite: base 1 would never lower the value and base
    // 0 would divide by zero.
    if (base != 1000 && base != 1024) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, 850);
    }
    divisions = 0;
    const T b = static_cast<T>(base);
    if (value < b) {
        return static_cast<double>(value);
    }
    T last = value;
    while (value >= b) {
        last = value;
        value /= b;
        ++divisions;
    }
    return static_cast<double>(last) / static_cast<double>(base);
}

}  // namespace

// Widened to long long because "%lld" demands that type, whatever int64_t is on the platform. The
// apostrophe is the POSIX flag for the locale's digit grouping.
int ZyruNumberInBytesOrBits::formatNumber(int64_t value, int kind, char* buffer, size_t bufferSize) {
    return formatInteger<long long>(value, kind, buffer, bufferSize, "%'lld", "%lld");
}

int ZyruNumberInBytesOrBits::formatNumber(uint64_t value, int kind, char* buffer, size_t bufferSize) {
    return formatInteger<unsigned long long>(value, kind, buffer, bufferSize, "%'llu", "%llu");
}

int ZyruNumberInBytesOrBits::formatNumber(double value, int kind, char* buffer, size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) {
        return -1;
    }
    if (isScaledKind(kind)) {
        const int64_t base = baseOfKind(kind);
        if (value < static_cast<double>(base)) {
            return finishPrint(std::snprintf(buffer, bufferSize, "%.2f%s", value, ""), buffer, bufferSize);
        }
        // Values beyond the signed range cannot be converted; they are far
        // above every unit anyway.
        if (!(value < 9223372036854775807.0)) {
            // NaN ends up here as well, because it fails both comparisons above.
            clear(buffer, bufferSize);
            return -1;
        }
        int divisions = 0;
        // The conversion drops the fraction before scaling, which is lost only on values of at
        // least the base: 1536.7 is scaled as 1536 and shows 1.50.
        const double shown = parseUnits(static_cast<int64_t>(value), base, divisions);
        return _toHumanReadableKxbase(kind, buffer, bufferSize, shown, divisions);
    }
    const int n = std::snprintf(buffer, bufferSize, (kind == 1 || kind == 2) ? "%'f" : "%f", value);
    if (finishPrint(n, buffer, bufferSize) < 0) {
        return -1;
    }
    if (kind == 2) {
        return _to_human_readable(buffer, bufferSize, n);
    }
    // Two digits after the point, cut rather than rounded.
    char* point = std::strchr(buffer, '.');
    if (point != nullptr) {
        size_t kept = 0;
        while (kept < 2 && point[1 + kept] != '\0') {
            ++kept;
        }
        point[1 + kept] = '\0';
    }
    return n;
}

double ZyruNumberInBytesOrBits::parseUnits(int64_t value, int64_t base, int& divisions) {
    return divideUnits<int64_t>(value, base, divisions);
}

double ZyruNumberInBytesOrBits::parseUnits(uint64_t value, int64_t base, int& divisions) {
    return divideUnits<uint64_t>(value, base, divisions);
}

// Prints a value that is already scaled; divisions merely selects the unit, as parseUnits stored
// it. 1.5 with 2 divisions and kind 3 gives "1.50Mi".
int ZyruNumberInBytesOrBits::_toHumanReadableKxbase(int kind, char* buffer, size_t bufferSize, double value,
                                                    int divisions) {
    if (!isScaledKind(kind) || buffer == nullptr || bufferSize == 0) {
        return -1;
    }
    if (divisions > 6) {
        clear(buffer, bufferSize);
        return -1;
    }
    return finishPrint(std::snprintf(buffer, bufferSize, "%.2f%s", value, unitOf(kind, divisions)), buffer, bufferSize);
}

// Expects a terminated text in buffer. Each comma stands for one power of a thousand, so the count
// of commas selects the unit and no number is parsed.
int _to_human_readable(char* buffer, size_t bufferSize, int length) {
    if (buffer == nullptr || bufferSize == 0 || length < 0) {
        return -1;
    }
    // A number below 1,000, or a locale without grouping such as "C", leads here.
    if (std::strchr(buffer, ',') == nullptr) {
        char* point = std::strchr(buffer, '.');
        if (point != nullptr) {
            *point = '\0';
        }
        return length;
    }
    std::string first;
    std::string second;
    int groups = 0;
    try {
        std::string copy(buffer);
        size_t start = 0;
        int index = 0;
        while (start <= copy.size()) {
            size_t comma = copy.find(',', start);
            const size_t end = comma == std::string::npos ? copy.size() : comma;
            if (index == 0) {
                first = copy.substr(start, end - start);
            } else if (index == 1) {
                // Two digits of the second group become the decimals, cut and not rounded:
                // "12,345" gives "12.34K".
                second = copy.substr(start, std::min<size_t>(2, end - start));
            }
            ++index;
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        // Pieces less one is the number of commas: "1,234,567" has three pieces and so index 2,
        // "M".
        groups = index - 1;
    } catch (const std::bad_alloc&) {
        clear(buffer, bufferSize);
        return -1;
    }
    // The unit table ends at index 6. 64-bit integers have six commas at most, but a large double
    // can have more.
    if (groups < 1 || groups > 6) {
        clear(buffer, bufferSize);
        return -1;
    }
    return finishPrint(
        std::snprintf(buffer, bufferSize, "%s.%s%s", first.c_str(), second.c_str(), kUnitsUpperK[groups]), buffer,
        bufferSize);
}

// The text must be digits and then exactly one unit from the table, with nothing after it. Byte
// units are powers of two and bit units powers of ten, and the answer is in bytes for both. "0KB"
// also gives 0, so the result alone does not tell a zero from a refusal.
uint64_t ZyruNumberInBytesOrBits::parse(const char* text, bool clamp) {
    if (text == nullptr) {
        return 0;
    }
    size_t digits = 0;
    while (text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Twelve digits stay far below the 64-bit limit, so only the multiplication by the unit can
    // overflow later.
    if (digits == 0 || digits > 12) {
        return 0;
    }
    struct Unit {
        const char* name;
        bool bits;
        int power;  // shift for bytes, power of ten for bits
    };
    static const Unit kUnits[] = {
        {"", false, 0},     {"B", false, 0},   {"KB", false, 10}, {"K", false, 10},   {"MB", false, 20},
        {"M", false, 20},   {"GB", false, 30}, {"G", false, 30},  {"TB", false, 40},  {"T", false, 40},
        {"PB", false, 50},  {"P", false, 50},  {"EB", false, 60}, {"E", false, 60},   {"bit", true, 0},
        {"kbit", true, 3},  {"Mbit", true, 6}, {"Gbit", true, 9}, {"Tbit", true, 12}, {"Pbit", true, 15},
        {"Ebit", true, 18},
    };
    const char* rest = text + digits;
    const Unit* unit = nullptr;
    for (const Unit& u : kUnits) {
        if (sefo::_rt::tcscasecmp(rest, u.name) == 0) {
            unit = &u;
            break;
        }
    }
    if (unit == nullptr) {
        return 0;
    }
    // Cleared first so that an error left by an earlier call is not taken for one of this
    // conversion.
    errno = 0;
    uint64_t number = sefo::_rt::tcstoull(std::string(text, digits).c_str(), nullptr, 10);
    if (errno != 0) {
        return 0;
    }
    // The largest units get their own limit. Without clamp a number above 8 is refused for bytes
    // and bits alike; with clamp it is lowered to 8 for bytes or 10 for bits. "20EB" thus gives 0
    // or 8 << 60, which still fits 64 bits.
    const bool exa = unit->bits ? unit->power == 18 : unit->power == 60;
    if (exa) {
        const uint64_t cap = unit->bits ? 10 : 8;
        if (number > 8 && !clamp) {
            return 0;
        }
        if (number > cap) {
            number = cap;
        }
    }
    if (!unit->bits) {
        // A product past 64 bits is refused rather than wrapped.
        if (unit->power > 0 && number > (std::numeric_limits<uint64_t>::max() >> unit->power)) {
            return 0;
        }
        // "12KB" is 12 << 10 = 12288. For "PB" the largest number that passes the check above is
        // 16383.
        return number << unit->power;
    }
    uint64_t scale = 1;
    for (int i = 0; i < unit->power; ++i) {
        scale *= 10;
    }
    // Dividing the maximum tests the product without computing it: with "Pbit" 18446 passes and
    // 18447 gives 0.
    if (number > std::numeric_limits<uint64_t>::max() / scale) {
        return 0;
    }
    // Multiplying before dividing by 8 keeps the precision: "100Mbit" is 100,000,000 / 8 =
    // 12,500,000 bytes. A remainder is dropped, so "12bit" gives 1.
    return number * scale / 8;
}

namespace {

// What follows an rsync size's digits: a unit letter (K to P), "i" right
// after it, a "b" or "B", and an offset of "+1" or "-1" (what follows the
// offset is not examined).
struct RsyncSuffix {
    // 1 for K up to 5 for P, and 0 without a unit letter.
    int unitPower = 0;
    bool unit = false;
    bool i = false;
    bool b = false;
    bool minus = false;
    int64_t offset = 0;
};

// Reads from pos, just behind the number, to the end or to an offset. The flags set so far enforce
// the order of unit, "i", "b" and offset; a character out of place throws.
RsyncSuffix rsyncSuffix(const char* text, size_t pos) {
    RsyncSuffix suffix;
    bool previousWasUnit = false;
    for (; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        const char* units = "KMGTP";
        // Lower-case letters are raised for the lookup only, so "k" and "K" are the same unit,
        // whereas "i" must be lower case.
        const char* letter = std::strchr(units, c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (c != 'b' && c != 'B' && letter != nullptr && *letter != '\0') {
            if (suffix.unit || suffix.i || suffix.b) {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
            }
            suffix.unit = true;
            suffix.unitPower = static_cast<int>(letter - units) + 1;
        } else if (c == 'i') {
            // Only directly after the unit letter, once, and never after "b".
            if (suffix.i || suffix.b || !previousWasUnit) {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
            }
            suffix.i = true;
        } else if (c == 'b' || c == 'B') {
            if (suffix.b) {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
            }
            suffix.b = true;
        } else if (c == '+' || c == '-') {
            // An offset needs something before it, so "-1" alone is refused and "5+1" accepted.
            // Reading pos + 1 is within the text because c is not the terminator.
            if (pos == 0 || text[pos + 1] != '1') {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
            }
            suffix.minus = c == '-';
            suffix.offset = suffix.minus ? -1 : 1;
            break;
        } else {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
        // Remembered for the next round, where an "i" is accepted only if this is true.
        previousWasUnit = letter != nullptr && c != 'b' && c != 'B' && c != 'i';
    }
    return suffix;
}

// What each step of the power multiplies by: 1000 for a "b" without an
// "i", else 1024 (1 with no power). An "i" needs a "b" after it.
int64_t rsyncBase(const RsyncSuffix& suffix, int power) {
    if (suffix.i && !suffix.b) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    if (power <= 0) return 1;
    return suffix.b && !suffix.i ? 1000 : 1024;
}

}  // namespace

// Reads the number, then the suffix, then multiplies by the base once per power and adds the
// offset last. "1K" is 1024, "1KB" 1000 and "1KiB" 1024. An empty text gives 0, and a unit without
// digits counts as a number of 0.
int64_t ZyruNumberInBytesOrBits::parseAsRsyncFormat(const char* text, int defaultPower) {
    if (text == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    if (*text == '\0') {
        return 0;
    }
    size_t pos = 0;
    std::string number;
    bool fraction = false;
    while (text[pos] >= '0' && text[pos] <= '9') {
        number += text[pos++];
    }
    if (text[pos] == '.') {
        fraction = true;
        number += text[pos++];
        while (text[pos] >= '0' && text[pos] <= '9') {
            number += text[pos++];
        }
    }
    const RsyncSuffix suffix = rsyncSuffix(text, pos);
    long long integer = 0;
    double floating = 0.0;
    if (fraction) {
        // A lone "." has no digits to convert and is refused here, while ".5K" is valid and gives
        // 512.
        if (std::sscanf(number.c_str(), "%lf", &floating) != 1 || floating < 0.0) {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
    } else if (!number.empty()) {
        errno = 0;
        // The unsigned conversion checks the range first, so ttoll gets only digits that fit a
        // signed 64-bit value.
        const unsigned long long parsed = std::strtoull(number.c_str(), nullptr, 10);
        if (errno == ERANGE || parsed > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
        integer = sefo::_rt::ttoll(number.c_str());
        if (integer < 0) {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
    }

    // defaultPower applies only to a text with neither unit nor "b": with 1, "10" becomes 10240
    // but "10b" stays 10.
    const int power = (suffix.unit || suffix.b || defaultPower < 1) ? suffix.unitPower : defaultPower;
    const int64_t base = rsyncBase(suffix, power);

    // Products past the signed 64-bit range are refused rather than wrapped.
    int64_t result = 0;
    if (fraction && floating > 0.0) {
        double value = floating;
        for (int i = 0; i < power; ++i) {
            value *= static_cast<double>(base);
        }
        // Written as a negated "less than" so that infinity is refused as well.
        if (!(value < 9223372036854775807.0)) {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
        // The cast cuts what is left of the fraction: "1.5M" is exactly 1572864, but "0.5" without
        // a unit gives 0.
        result = static_cast<int64_t>(value);
    } else {
        result = integer;
        for (int i = 0; i < power; ++i) {
            // Tested before each multiplication, as signed overflow is undefined. "8191P" passes,
            // while "8192P" would reach 2 to the power of 63 and throws.
            if (result > std::numeric_limits<int64_t>::max() / base) {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
            }
            result *= base;
        }
    }
    // Adding 1 to the largest value would overflow, so it is refused before the sum.
    if (suffix.offset > 0 && result == std::numeric_limits<int64_t>::max()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    result += suffix.offset;
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "parse_number_in_rsync_format %lld, number[%lld, %f], base=%lld, multi_times=%d(def %d), "
                  "offset=%lld, found[u=%d, 1024b=%d, b=%d, moff=%d]",
                  static_cast<long long>(result), integer, floating, static_cast<long long>(base), power, defaultPower,
                  static_cast<long long>(suffix.offset), suffix.unit ? 1 : 0, suffix.i ? 1 : 0, suffix.b ? 1 : 0,
                  suffix.minus ? 1 : 0);
    // Only an offset of -1 on a zero result can lead here, as in "0-1".
    if (result < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    return result;
}

}  // namespace _zyr::util
