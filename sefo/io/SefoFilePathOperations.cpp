// SefoFile's operations on path texts alone, which look at no file.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sefo/io/SefoFile.h"

namespace sefo {
namespace io {

std::string SefoFile::normalizeTrailingDirectorySeparator(const std::string& path, bool keepDot) {
    const size_t n = path.size();
    if (n < 2) return path;
    if (path[n - 1] == '/') return path.substr(0, n - 1);
    if (n < 3) return path;
    if (keepDot) return path;
    if (path[n - 2] == '/' && path[n - 1] == '.') return path.substr(0, n - 2);
    return path;
}

bool SefoFile::liesBeneath(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool SefoFile::endsWithSeparator(const std::string& path) {
    const size_t n = path.size();
    if (n == 0) return false;
    if (path[n - 1] == '/') return true;
    return n >= 2 && path[n - 2] == '/' && path[n - 1] == '.';
}

std::string SefoFile::removeRootPath(const std::string& path, std::string& root) {
    if (!path.empty() && path[0] == '/') {
        root = "/";
        return path.substr(1);
    }
    root.clear();
    return path;
}

bool SefoFile::compareNames(const std::string& a, const std::string& b) {
    return strcmp(a.c_str(), b.c_str()) == 0;
}

bool SefoFile::nameStartsWith(const std::string& name, const std::string& prefix) {
    return strstr(name.c_str(), prefix.c_str()) == name.c_str();
}

namespace {

// Whether the element starting at start, within the n bytes of p, is "." or
// "..".
bool isDotElement(const char* p, size_t n, size_t start) {
    if (p[start] != '.') return false;
    const size_t after = start + (start + 1 < n && p[start + 1] == '.' ? 2 : 1);
    return after == n || p[after] == '/';
}

// The bytes of word equal to c have their top bit set; a byte above such a
// byte may be marked too, which the caller's exact look sorts out.
uint64_t bytesEqual(uint64_t word, unsigned char c) {
    const uint64_t x = word ^ (0x0101010101010101ULL * c);
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// Whether path is its own lexically normal form: no NUL, no root name, no
// empty, "." or ".." element and no separator at its end. Most paths a
// transfer reports are, and need no taking apart. Every record of a file
// asks this of its path, so the path is read eight bytes a step for what
// alone can spoil it (a NUL, or a separator followed by a separator or a
// dot), and byte by byte only from where something may have been seen.
bool hasNormalElements(const std::string& path) {
    const size_t n = path.size();
    const char* p = path.data();
    if (n == 0 || p[n - 1] == '/' || isDotElement(p, n, 0)) return false;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step where the processor compares them at once: the
    // eight-byte step took about 200 instructions for a 45-byte path, and
    // the walk and the receiving side each ask it of every file.
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 17 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i separatorThen = _mm_and_si128(
            _mm_cmpeq_epi8(here, slash), _mm_or_si128(_mm_cmpeq_epi8(next, slash), _mm_cmpeq_epi8(next, dot)));
        if (_mm_movemask_epi8(_mm_or_si128(separatorThen, _mm_cmpeq_epi8(here, nul))) != 0) break;
    }
#endif
    for (; i + 9 <= n; i += 8) {
        uint64_t here;
        uint64_t next;
        std::memcpy(&here, p + i, sizeof here);
        std::memcpy(&next, p + i + 1, sizeof next);
        if ((bytesEqual(here, '/') & (bytesEqual(next, '/') | bytesEqual(next, '.'))) != 0 ||
            bytesEqual(here, '\0') != 0) {
            break;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == '\0') return false;
        // Not at the last byte, which is no separator.
        if (p[i] == '/' && (p[i + 1] == '/' || isDotElement(p, n, i + 1))) return false;
    }
    return true;
}

}  // namespace

bool SefoFile::isLexicallyNormal(const std::string& path) {
    return hasNormalElements(path);
}

std::string SefoFile::lexicallyNormal(const std::string& input) {
    std::string path(input.c_str());
    if (hasNormalElements(path)) return path;
    const size_t n = path.size();
    if (n == 0) return std::string();

    // Root name: exactly two separators followed by a name (//host).
    size_t pos = 0;
    std::string rootName;
    if (n > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') {
        pos = 2;
        while (pos < n && path[pos] != '/') ++pos;
        rootName = path.substr(0, pos);
    }
    bool rootDirectory = false;
    if (pos < n && path[pos] == '/') {
        rootDirectory = true;
        while (pos < n && path[pos] == '/') ++pos;
    }

    // The elements are written into the result as they come: a ".." takes
    // the element before it back off, unless only ".." elements precede it
    // (they stay at the front); kept counts the elements it may take off.
    std::string result = rootName;
    if (rootDirectory) result += '/';
    const size_t base = result.size();
    result.reserve(n);
    size_t kept = 0;
    bool trailingDot = false;
    while (pos < n) {
        size_t end = pos;
        while (end < n && path[end] != '/') ++end;
        const std::string_view element(path.data() + pos, end - pos);
        while (end < n && path[end] == '/') ++end;
        const bool last = end >= n;
        const bool endsInSeparator = last && path[n - 1] == '/';
        if (element == ".") {
            trailingDot = last;
        } else {
            if (element == ".." && kept > 0) {
                const size_t separator = result.rfind('/');
                result.resize(separator != std::string::npos && separator >= base ? separator : base);
                --kept;
            } else {
                // A ".." with nothing to step back over (also right after
                // the root) stays as it was written.
                if (result.size() > base) result += '/';
                result += element;
                if (element != "..") ++kept;
            }
            trailingDot = endsInSeparator;
        }
        pos = end;
    }

    if (result.empty()) return ".";
    if (trailingDot) {
        if (result.back() != '/') result += '/';
        result += '.';
    }
    return result;
}

}  // namespace io
}  // namespace sefo
