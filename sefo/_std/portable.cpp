// Portable routines: byte order, Base64, MurmurHash3, terminal prompts,
// environment lookup, random numbers, time helpers and file wrappers.
#include "sefo/_std/portable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

extern "C" {

const char Sefo_encode_table[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char Sefo_encode_table_base64_url[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

const signed char Sefo_decode_table[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 62, -1, -1, -1, 63, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
    -1, -1, -1, -1, -1, -1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, -1, -1, -1, -1, -1, -1, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

const signed char Sefo_decode_table_base64_url[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 62, -1, -1, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
    -1, -1, -1, -1, -1, -1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, -1, -1, -1, -1, 63, -1, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

uint64_t __htonll(uint64_t value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(value);
#else
    return value;
#endif
}

uint64_t __ntohll(uint64_t value) {
    return __htonll(value);
}

// ---------------------------------------------------------------- Base64

int Sefo_base64_encode(const unsigned char* in, size_t inLength, char* out, size_t* outLength, int urlSafe) {
    if (outLength == nullptr) {
        return -1;
    }
    const size_t groups = inLength / 3;
    const size_t rest = inLength % 3;
    if (groups > (SIZE_MAX - 4) / 4) {
        return -1;
    }
    size_t required = groups * 4;
    if (rest != 0) {
        required += urlSafe ? rest + 1 : 4;
    }
    if (out == nullptr || *outLength < required) {
        *outLength = required;
        return 1;
    }
    if (in == nullptr) {
        return -1;
    }
    const char* table = urlSafe ? Sefo_encode_table_base64_url : Sefo_encode_table;
    char* o = out;
    const unsigned char* p = in;
    for (size_t g = 0; g < groups; ++g, p += 3) {
        const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        o[0] = table[(v >> 18) & 0x3f];
        o[1] = table[(v >> 12) & 0x3f];
        o[2] = table[(v >> 6) & 0x3f];
        o[3] = table[v & 0x3f];
        o += 4;
    }
    if (rest == 1) {
        const uint32_t v = uint32_t(p[0]) << 16;
        *o++ = table[(v >> 18) & 0x3f];
        *o++ = table[(v >> 12) & 0x3f];
        if (!urlSafe) {
            *o++ = '=';
            *o++ = '=';
        }
    } else if (rest == 2) {
        const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8);
        *o++ = table[(v >> 18) & 0x3f];
        *o++ = table[(v >> 12) & 0x3f];
        *o++ = table[(v >> 6) & 0x3f];
        if (!urlSafe) {
            *o++ = '=';
        }
    }
    *outLength = required;
    return 0;
}

int Sefo_base64_estimate_decode_input(const char* text, size_t length, int alphabet, size_t* lengthOut) {
    if (text == nullptr || lengthOut == nullptr) {
        return -1;
    }
    const signed char* table = alphabet == 1 ? Sefo_decode_table_base64_url : Sefo_decode_table;
    size_t n = 0;
    while (n < length) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (c != '=' && table[c] < 0) {
            break;
        }
        ++n;
    }
    *lengthOut = n;
    return 0;
}

int Sefo_base64_decode(const char* text, size_t textLength, unsigned char* out, size_t* outLength, int urlSafe) {
    if (text == nullptr || outLength == nullptr) {
        return -1;
    }
    const size_t rest = textLength % 4;
    if (urlSafe ? rest == 1 : rest != 0) {
        return -1;
    }
    if (textLength == 0) {
        *outLength = 0;
        return 0;
    }
    size_t decoded = (textLength / 4) * 3;
    if (!urlSafe) {
        const char* last = text + textLength - 4;
        if (last[0] == '=' || last[1] == '=') {
            return -1;
        }
        if (last[3] == '=') {
            decoded -= last[2] == '=' ? 2 : 1;
        } else if (last[2] == '=') {
            return -1;
        }
    } else {
        decoded += rest == 0 ? 0 : rest - 1;
    }
    if (out == nullptr || *outLength < decoded) {
        *outLength = decoded;
        return 1;
    }

    const signed char* table = urlSafe ? Sefo_decode_table_base64_url : Sefo_decode_table;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + textLength;
    size_t written = 0;
    while (p < end) {
        const size_t left = size_t(end - p);
        const int a = table[p[0]];
        const int b = table[p[1]];
        if (a < 0 || b < 0) {
            return -1;
        }
        // A group may be cut short only at the end of the text: padding or a
        // short group in the middle would leave the output shorter than the
        // length computed above.
        const bool lastGroup = left <= 4;
        if (left == 2 || p[2] == '=') {
            if (!lastGroup || (left == 4 && p[3] != '=')) {
                return -1;
            }
            out[written++] = static_cast<unsigned char>((a << 2) | (b >> 4));
            break;
        }
        const int c = table[p[2]];
        if (c < 0) {
            return -1;
        }
        if (left == 3 || p[3] == '=') {
            if (!lastGroup) {
                return -1;
            }
            out[written++] = static_cast<unsigned char>((a << 2) | (b >> 4));
            out[written++] = static_cast<unsigned char>(((b & 0x0f) << 4) | (c >> 2));
            break;
        }
        const int d = table[p[3]];
        if (d < 0) {
            return -1;
        }
        out[written++] = static_cast<unsigned char>((a << 2) | (b >> 4));
        out[written++] = static_cast<unsigned char>(((b & 0x0f) << 4) | (c >> 2));
        out[written++] = static_cast<unsigned char>(((c & 0x03) << 6) | d);
        p += 4;
    }
    *outLength = written;
    return 0;
}

// ---------------------------------------------------------------- MurmurHash3

static inline uint32_t rotl32(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

static inline uint64_t rotl64(uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

static inline uint32_t fmix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}

static inline uint64_t fmix64(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

void Sefo_generate_hash_Murmur3_32(const void* data, uint32_t length, uint32_t seed, uint32_t* out) {
    if (out == nullptr || (data == nullptr && length != 0)) {
        return;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const uint32_t blocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51U;
    const uint32_t c2 = 0x1b873593U;
    uint32_t h1 = seed;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint32_t k1;
        std::memcpy(&k1, bytes + size_t(i) * 4, sizeof k1);
        k1 *= c1;
        k1 = rotl32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = rotl32(h1, 13);
        h1 = h1 * 5 + 0xe6546b64U;
    }
    const unsigned char* tail = bytes + size_t(blocks) * 4;
    uint32_t k1 = 0;
    switch (length & 3) {
        case 3:
            k1 ^= uint32_t(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k1 ^= uint32_t(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k1 ^= tail[0];
            k1 *= c1;
            k1 = rotl32(k1, 15);
            k1 *= c2;
            h1 ^= k1;
    }
    h1 ^= length;
    *out = fmix32(h1);
}

void Sefo_generate_hash_Murmur3_128(const void* data, uint32_t length, uint32_t seed, uint64_t out[2]) {
    if (out == nullptr || (data == nullptr && length != 0)) {
        return;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const uint32_t blocks = length / 16;
    const uint64_t c1 = 0x87c37b91114253d5ULL;
    const uint64_t c2 = 0x4cf5ad432745937fULL;
    uint64_t h1 = seed;
    uint64_t h2 = seed;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint64_t k1;
        uint64_t k2;
        std::memcpy(&k1, bytes + size_t(i) * 16, sizeof k1);
        std::memcpy(&k2, bytes + size_t(i) * 16 + 8, sizeof k2);
        k1 *= c1;
        k1 = rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = rotl64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= c2;
        k2 = rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const unsigned char* tail = bytes + size_t(blocks) * 16;
    uint64_t k1 = 0;
    uint64_t k2 = 0;
    switch (length & 15) {
        case 15:
            k2 ^= uint64_t(tail[14]) << 48;
            [[fallthrough]];
        case 14:
            k2 ^= uint64_t(tail[13]) << 40;
            [[fallthrough]];
        case 13:
            k2 ^= uint64_t(tail[12]) << 32;
            [[fallthrough]];
        case 12:
            k2 ^= uint64_t(tail[11]) << 24;
            [[fallthrough]];
        case 11:
            k2 ^= uint64_t(tail[10]) << 16;
            [[fallthrough]];
        case 10:
            k2 ^= uint64_t(tail[9]) << 8;
            [[fallthrough]];
        case 9:
            k2 ^= uint64_t(tail[8]);
            k2 *= c2;
            k2 = rotl64(k2, 33);
            k2 *= c1;
            h2 ^= k2;
            [[fallthrough]];
        case 8:
            k1 ^= uint64_t(tail[7]) << 56;
            [[fallthrough]];
        case 7:
            k1 ^= uint64_t(tail[6]) << 48;
            [[fallthrough]];
        case 6:
            k1 ^= uint64_t(tail[5]) << 40;
            [[fallthrough]];
        case 5:
            k1 ^= uint64_t(tail[4]) << 32;
            [[fallthrough]];
        case 4:
            k1 ^= uint64_t(tail[3]) << 24;
            [[fallthrough]];
        case 3:
            k1 ^= uint64_t(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k1 ^= uint64_t(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k1 ^= uint64_t(tail[0]);
            k1 *= c1;
            k1 = rotl64(k1, 31);
            k1 *= c2;
            h1 ^= k1;
    }
    h1 ^= length;
    h2 ^= length;
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;
    out[0] = h1;
    out[1] = h2;
}

// ---------------------------------------------------------------- terminal

int tputprompt(const char* text) {
    if (text == nullptr) {
        return -1;
    }
    const size_t length = std::strlen(text);
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fflush(stdout);
        return sefo::_std::writeAll(STDOUT_FILENO, text, length) ? 0 : -1;
    }
    const bool ok = sefo::_std::writeAll(fd, text, length);
    ::close(fd);
    return ok ? 0 : -1;
}

int tgetpass_from(FILE* input, char* buffer, size_t* size) {
    if (input == nullptr || size == nullptr || buffer == nullptr || *size == 0) {
        return -1;
    }
    const size_t capacity = *size;
    const int fd = ::fileno(input);
    struct termios saved;
    const bool isTerminal = fd >= 0 && ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        if (::tcsetattr(fd, TCSANOW, &quiet) != 0) {
            // Never read a secret with echo on.
            return -1;
        }
    }
    // Reads the whole line, line break included, so that nothing of it is
    // left for the next read; characters past the capacity are dropped.
    size_t length = 0;
    bool failed = false;
    flockfile(input);
    for (;;) {
        const int c = getc_unlocked(input);
        if (c == EOF) {
            if (ferror_unlocked(input) && errno == EINTR) {
                clearerr_unlocked(input);
                continue;
            }
            failed = ferror_unlocked(input) != 0;
            clearerr_unlocked(input);
            break;
        }
        if (c == '\n') {
            break;
        }
        if (length + 1 < capacity) {
            buffer[length++] = static_cast<char>(c);
        }
    }
    funlockfile(input);
    buffer[length] = '\0';
    if (isTerminal) {
        ::tcsetattr(fd, TCSANOW, &saved);
    }
    if (failed) {
        std::memset(buffer, 0, capacity);
        *size = 0;
        return -1;
    }
    *size = length;
    return 0;
}

int tgetpass(char* buffer, size_t* size) {
    if (size == nullptr || buffer == nullptr || *size == 0) {
        return -1;
    }
    const int rc = tgetpass_from(stdin, buffer, size);
    tputprompt("\n");
    return rc;
}

int sefo_term_get_width(void) {
    const int fds[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    for (int fd : fds) {
        struct winsize ws;
        if (::ioctl(fd, TIOCGWINSZ, &ws) == 0) {
            return ws.ws_col;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- environment and random

int _getenv_s(size_t* length, char* buffer, size_t size, const char* name) {
    if (length == nullptr || name == nullptr || (buffer == nullptr && size != 0)) {
        return EINVAL;
    }
    const char* value = std::getenv(name);
    if (value == nullptr) {
        *length = 0;
        return 0;
    }
    const size_t needed = std::strlen(value) + 1;
    if (buffer != nullptr) {
        // The capacity is the in-out length; never beyond the buffer's size.
        const size_t capacity = *length < size ? *length : size;
        if (needed <= capacity) {
            std::memcpy(buffer, value, needed);
            return 0;
        }
    }
    *length = needed;
    return buffer != nullptr ? ERANGE : 0;
}

int _rand_s(uint32_t* out) {
    if (out == nullptr) {
        return -1;
    }
    for (;;) {
        const ssize_t n = ::getrandom(out, sizeof *out, 0);
        if (n == ssize_t(sizeof *out)) {
            return 0;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 ? errno : EIO;
    }
}

// ---------------------------------------------------------------- time

int _localtime_s(struct tm* out, const time_t* time) {
    if (out == nullptr || time == nullptr) {
        return EINVAL;
    }
    errno = 0;
    if (::localtime_r(time, out) == nullptr) {
        return errno != 0 ? errno : EOVERFLOW;
    }
    return 0;
}

int _mktime(const struct tm* tm, time_t* out) {
    if (tm == nullptr || out == nullptr) {
        return EINVAL;
    }
    struct tm copy = *tm;
    *out = ::mktime(&copy);
    return 0;
}

int _tm_current(struct tm* out) {
    if (out == nullptr) {
        return EINVAL;
    }
    const time_t now = ::time(nullptr);
    return _localtime_s(out, &now);
}

int _tm_copy(struct tm* target, const struct tm* source) {
    if (target == nullptr || source == nullptr) {
        return EINVAL;
    }
    target->tm_sec = source->tm_sec;
    target->tm_min = source->tm_min;
    target->tm_hour = source->tm_hour;
    target->tm_mday = source->tm_mday;
    target->tm_mon = source->tm_mon;
    target->tm_year = source->tm_year;
    target->tm_wday = source->tm_wday;
    target->tm_yday = source->tm_yday;
    target->tm_isdst = source->tm_isdst;
    target->tm_gmtoff = source->tm_gmtoff;
    return 0;
}

int _tm_compare(const struct tm* first, const struct tm* second, int* result) {
    if (first == nullptr || second == nullptr || result == nullptr) {
        return EINVAL;
    }
    time_t a;
    time_t b;
    _mktime(first, &a);
    _mktime(second, &b);
    *result = a < b ? -1 : (a > b ? 1 : 0);
    return 0;
}

}  // extern "C"

// ---------------------------------------------------------------- file wrappers

namespace sefo::_std {

int tstat(const char* path, struct stat* status) {
    if (path == nullptr || status == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ::stat(path, status);
}

int tlstat(const char* path, struct stat* status) {
    if (path == nullptr || status == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return ::lstat(path, status);
}

int tremove(const char* path) {
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return std::remove(path);
}

char* tgetcwd(char* buffer, size_t size) {
    if (buffer == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return ::getcwd(buffer, size);
}

char* _fgets(char* buffer, int size, FILE* stream) {
    if (buffer == nullptr || stream == nullptr || size <= 0) {
        return nullptr;
    }
    return std::fgets(buffer, size, stream);
}

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

}  // namespace sefo::_std
