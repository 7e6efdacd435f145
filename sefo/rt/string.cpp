// The portable string layer.
#include "sefo/rt/string.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string.h>
#include <strings.h>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::_rt {

namespace {

const char* const CLAZZ = "sefo::_rt::string";

constexpr int EINVAL_CODE = 22;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Allocation of a work buffer; SefoStdException when there is no memory.
std::unique_ptr<char[]> workBuffer(size_t size) {
    try {
        return std::unique_ptr<char[]>(new char[size]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

int pad(char* buffer, size_t size, size_t width, char fill, bool head) {
    if (buffer == nullptr || width >= size) {
        return -1;
    }
    const size_t len = strnlen(buffer, size);
    if (len >= width) {
        return 0;
    }
    char* work = static_cast<char*>(calloc(size, 1));
    if (work == nullptr) {
        return -1;
    }
    const size_t fills = width - len;
    if (head) {
        memset(work, fill, fills);
        memcpy(work + fills, buffer, len);
    } else {
        memcpy(work, buffer, len);
        memset(work + len, fill, fills);
    }
    memcpy(buffer, work, size);
    free(work);
    return 0;
}

}  // namespace

// ---- conversions ----

std::string to_tstring(int value) {
    return std::to_string(value);
}
std::string to_tstring(long value) {
    return std::to_string(value);
}
std::string to_tstring(long long value) {
    return std::to_string(value);
}
std::string to_tstring(unsigned int value) {
    return std::to_string(value);
}
std::string to_tstring(unsigned long value) {
    return std::to_string(value);
}
std::string to_tstring(unsigned long long value) {
    return std::to_string(value);
}
std::string to_tstring(float value) {
    return std::to_string(value);
}
std::string to_tstring(double value) {
    return std::to_string(value);
}
std::string to_tstring(long double value) {
    return std::to_string(value);
}
std::string to_tstring(const char* text) {
    return std::string(text);
}
std::string to_tstring(const char* text, size_t n) {
    return std::string(text, n);
}
std::string to_string(const std::string& text) {
    return text;
}

std::string to_hex_tstring(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '\0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

// ---- forwarders ----

size_t tcslen(const char* s) {
    return strlen(s);
}
size_t _strlen(const char* s) {
    return strlen(s);
}
int tcscmp(const char* a, const char* b) {
    return strcmp(a, b);
}
int _strcmp(const char* a, const char* b) {
    return strcmp(a, b);
}
int tcsncmp(const char* a, const char* b, size_t n) {
    return strncmp(a, b, n);
}
int _strncmp(const char* a, const char* b, size_t n) {
    return strncmp(a, b, n);
}
int tcscasecmp(const char* a, const char* b) {
    return strcasecmp(a, b);
}
int _strcasecmp(const char* a, const char* b) {
    return strcasecmp(a, b);
}
int tcsncasecmp(const char* a, const char* b, size_t n) {
    return strncasecmp(a, b, n);
}
int _strncasecmp(const char* a, const char* b, size_t n) {
    return strncasecmp(a, b, n);
}
const char* tcsstr(const char* haystack, const char* needle) {
    return strstr(haystack, needle);
}
const char* _strstr(const char* haystack, const char* needle) {
    return strstr(haystack, needle);
}
const char* tstrcasestr(const char* haystack, const char* needle) {
    return strcasestr(haystack, needle);
}
const char* tcschr(const char* s, int c) {
    return strchr(s, c);
}
char* tcstok_s(char* str, const char* delimiters, char** context) {
    return strtok_r(str, delimiters, context);
}
char* _strtok_s(char* str, const char* delimiters, char** context) {
    return strtok_r(str, delimiters, context);
}
int ttoi(const char* s) {
    return atoi(s);
}
long long ttoll(const char* s) {
    return atoll(s);
}
unsigned long long tcstoull(const char* s, char** end, int base) {
    return strtoull(s, end, base);
}

// ---- parsing, copying and editing ----

int txtoi(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    unsigned int value = 0;
    if (sscanf(text, "%08X", &value) != 1) {
        return 0;
    }
    return static_cast<int>(value);
}

int tcscpy_s(char* dest, size_t size, const char* src) {
    if (dest == nullptr || size == 0) {
        return EINVAL_CODE;
    }
    if (src == nullptr) {
        dest[0] = '\0';
        return EINVAL_CODE;
    }
    const size_t len = strnlen(src, size);
    if (len >= size) {
        dest[0] = '\0';
        return EINVAL_CODE;
    }
    memcpy(dest, src, len + 1);
    return 0;
}

int tcsncpy_s(char* dest, size_t size, const char* src, size_t count) {
    if (dest == nullptr || src == nullptr || count > size) {
        return EINVAL_CODE;
    }
    strncpy(dest, src, count);
    return 0;
}

int _strncpy_s(char* dest, size_t size, const char* src, size_t count) {
    return tcsncpy_s(dest, size, src, count);
}

char* tcstok_e(char* buffer, const char* delimiters, char** cursor) {
    if (delimiters == nullptr || cursor == nullptr) {
        return nullptr;
    }
    char* p = buffer != nullptr ? buffer : *cursor;
    if (p == nullptr || *p == '\0') {
        return nullptr;
    }
    if (strchr(delimiters, *p) != nullptr) {
        *p = '\0';
        *cursor = p + 1;
        return p;
    }
    char* end = p + strcspn(p, delimiters);
    if (*end != '\0') {
        *end = '\0';
        *cursor = end + 1;
    } else {
        *cursor = end;
    }
    return p;
}

char* _strtok_e(char* buffer, const char* delimiters, char** cursor) {
    return tcstok_e(buffer, delimiters, cursor);
}

void ttrim_line_breaks(char* buffer, bool* cutAtBreak) {
    if (buffer == nullptr) {
        return;
    }
    char* p = buffer + strcspn(buffer, "\r\n");
    if (cutAtBreak != nullptr) {
        *cutAtBreak = *p != '\0';
    }
    *p = '\0';
}

void _trim_line_breaks(char* buffer, bool* cutAtBreak) {
    ttrim_line_breaks(buffer, cutAtBreak);
}

std::string tstring_trim_line_breaks(const std::string& text) {
    auto work = workBuffer(text.size() + 1);
    memcpy(work.get(), text.data(), text.size());
    ttrim_line_breaks(work.get());
    return std::string(work.get());
}

char* ttrim_white_spaces(char* buffer, size_t length) {
    if (buffer == nullptr) {
        return nullptr;
    }
    size_t start = 0;
    while (start < length && isBlank(buffer[start])) {
        ++start;
    }
    const void* zero = memchr(buffer + start, '\0', length - start);
    char* end = zero != nullptr ? static_cast<char*>(const_cast<void*>(zero)) : buffer + length;
    *end = '\0';
    char* first = buffer + start;
    while (end > first && isBlank(end[-1])) {
        *--end = '\0';
    }
    return first;
}

char* _trim_white_spaces(char* buffer, size_t length) {
    return ttrim_white_spaces(buffer, length);
}

std::string tstring_trim_white_spaces(const std::string& text) {
    const size_t len = strnlen(text.c_str(), text.size());
    auto work = workBuffer(len + 1);
    memcpy(work.get(), text.data(), len);
    return std::string(ttrim_white_spaces(work.get(), len));
}

void treplace_path_separators(char* buffer, size_t length, char separator) {
    if (buffer == nullptr || separator == '/') {
        return;
    }
    size_t i = 0;
    for (; i < length && buffer[i] != '\0'; ++i) {
        if (buffer[i] == separator) {
            buffer[i] = '/';
        }
    }
    buffer[i] = '\0';
}

std::string tcut_curdir_description(const std::string& path) {
    if (path.size() >= 3 && path.compare(0, 2, "./") == 0) {
        return path.substr(2);
    }
    return path;
}

int tcspadhead(char* buffer, size_t size, size_t width, char fill) {
    return pad(buffer, size, width, fill, true);
}

int tcspadtail(char* buffer, size_t size, size_t width, char fill) {
    return pad(buffer, size, width, fill, false);
}

bool tstring_replace(std::string& text, const std::string& search, const std::string& replacement) {
    const size_t pos = text.find(search);
    if (pos == std::string::npos) {
        return false;
    }
    text.replace(pos, search.size(), replacement);
    return true;
}

bool tstring_rreplace(std::string& text, const std::string& search, const std::string& replacement) {
    const size_t pos = text.rfind(search);
    if (pos == std::string::npos) {
        return false;
    }
    text.replace(pos, search.size(), replacement);
    return true;
}

bool tstring_replace_head(std::string& text, const std::string& search, const std::string& replacement) {
    if (text.find(search) != 0) {
        return false;
    }
    text.replace(0, search.size(), replacement);
    return true;
}

bool tstring_replace_tail(std::string& text, const std::string& search, const std::string& replacement) {
    const size_t pos = text.rfind(search);
    if (pos == std::string::npos || pos + search.size() != text.size()) {
        return false;
    }
    text.replace(pos, search.size(), replacement);
    return true;
}

size_t tstring_replace_all(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text would match endlessly: nothing to replace.
    if (search.empty()) {
        return 0;
    }
    size_t count = 0;
    size_t pos = text.find(search);
    while (pos != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        ++count;
        pos = text.find(search, pos + replacement.size());
    }
    return count;
}

size_t string_replace_all(std::string& text, const std::string& search, const std::string& replacement) {
    return tstring_replace_all(text, search, replacement);
}

void tstring_pad_tail(std::string& text, size_t count, char fill) {
    text.append(count, fill);
}

void tsclear(std::string& text) {
    if (!text.empty()) {
        explicit_bzero(text.data(), text.size());
    }
}

void _sclear(std::string& text) {
    tsclear(text);
}

void _getline(FILE* stream, std::string& line, bool& read, bool& end, char* buffer, int size) {
    if (stream == nullptr || buffer == nullptr) {
        throw SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (size <= 0) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    for (;;) {
        memset(buffer, 0, static_cast<size_t>(size));
        if (sefo::_std::_fgets(buffer, size, stream) == nullptr) {
            end = true;
            return;
        }
        read = true;
        // A zero byte inside the line hides the rest of the chunk; a line
        // feed after it still ends the line, so the next line is not joined
        // to this one.
        const bool feedInChunk = memchr(buffer, '\n', static_cast<size_t>(size) - 1) != nullptr;
        bool cutAtBreak = false;
        ttrim_line_breaks(buffer, &cutAtBreak);
        line.append(buffer);
        if (cutAtBreak || feedInChunk) {
            return;
        }
    }
}

void _getline_str_is(std::istream& stream, std::string& line, bool& read, bool& eofOrError, char* buffer,
                     std::streamsize size) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "getline_str_is ...");
    if (buffer == nullptr) {
        throw SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (size <= 0) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "getline_str_is found=%d, eof=%d, fail=%d, bad=%d", 0, stream.eof() ? 1 : 0,
                   stream.fail() ? 1 : 0, stream.bad() ? 1 : 0);
    bool found = false;
    bool eof = false;
    bool failed = false;
    try {
        for (;;) {
            memset(buffer, 0, static_cast<size_t>(size));
            stream.getline(buffer, size, stream.widen('\n'));
            eof = stream.eof();
            bool stuck = false;
            if (stream.fail() || stream.bad()) {
                // A failed extraction that took nothing would repeat forever
                // (a buffer of one byte, a broken stream): it ends the read.
                stuck = stream.gcount() == 0 && !eof;
                stream.clear();
                failed = true;
            } else {
                found = true;
            }
            read = true;
            line.append(buffer);
            // Lengths only: the lines may be key material.
            _SEFOVLogDebug(CLAZZ, 0, __LINE__, "getline_str_is read_str lb_found=%d, len=%zu", found ? 1 : 0,
                           strlen(buffer));
            if (stuck) {
                eofOrError = true;
                break;
            }
            if (found || eof) {
                break;
            }
        }
        if (eof) {
            eofOrError = true;
        }
    } catch (const std::ios_base::failure&) {
        eofOrError = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "getline_str_is skipped [ios_base_failure].");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "getline_str_is done (len=%zu, read=%d, eofOrError=%d, lb_found=%d, eof=%d, fail=%d).", line.size(),
                  read ? 1 : 0, eofOrError ? 1 : 0, found ? 1 : 0, eof ? 1 : 0, failed ? 1 : 0);
}

}  // namespace sefo::_rt
