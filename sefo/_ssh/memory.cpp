#include "sefo/_ssh/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

#include <openssl/crypto.h>

namespace {

[[noreturn]] void outOfMemory() {
    std::abort();
}

}  // namespace

extern "C" {

void* safemalloc(size_t count, size_t size, size_t extra) {
    if (size == 0) {
        outOfMemory();
    }
    if (count > (SIZE_MAX - extra) / size) {
        outOfMemory();
    }
    size_t total = count * size + extra;
    if (total == 0) {
        total = 1;
    }
    void* p = std::malloc(total);
    if (p == nullptr) {
        outOfMemory();
    }
    return p;
}

void* saferealloc(void* ptr, size_t count, size_t size) {
    if (size == 0 || count > 2147483647u / size) {
        outOfMemory();
    }
    size_t total = count * size;
    void* p = std::realloc(ptr, total == 0 ? 1 : total);
    if (p == nullptr) {
        outOfMemory();
    }
    return p;
}

void safefree(void* ptr) {
    std::free(ptr);
}

void* safegrowarray(void* ptr, size_t* capacity, size_t eltsize, size_t oldlen, size_t extralen, bool secret) {
    if (eltsize == 0) {
        std::abort();
    }
    const size_t maxcount = SIZE_MAX / eltsize;
    if (*capacity > maxcount || oldlen > maxcount || extralen > maxcount - oldlen) {
        std::abort();
    }
    if (*capacity >= oldlen + extralen) {
        return ptr;
    }
    size_t increment = oldlen + extralen - *capacity;
    if (increment < 256 / eltsize) {
        increment = 256 / eltsize;
    }
    if (increment < *capacity / 16) {
        increment = *capacity / 16;
    }
    size_t newcap = increment > maxcount - *capacity ? maxcount : *capacity + increment;
    void* grown;
    if (secret) {
        grown = safemalloc(newcap, eltsize, 0);
        if (ptr != nullptr) {
            std::memcpy(grown, ptr, *capacity * eltsize);
            smemclr(ptr, *capacity * eltsize);
            std::free(ptr);
        }
    } else {
        grown = saferealloc(ptr, newcap, eltsize);
    }
    *capacity = newcap;
    return grown;
}

void smemclr(void* ptr, size_t len) {
    if (ptr != nullptr && len != 0) {
        OPENSSL_cleanse(ptr, len);
    }
}

void burnstr(char* text) {
    if (text != nullptr) {
        smemclr(text, std::strlen(text));
        std::free(text);
    }
}

void memxor(unsigned char* out, const unsigned char* a, const unsigned char* b, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        out[i] = static_cast<unsigned char>(a[i] ^ b[i]);
    }
}

char* dupvprintf(const char* fmt, va_list ap) {
    size_t size = 0;
    size_t textlen = 0;
    return sefo_ssh_dupvprintf_inner(nullptr, 0, &size, &textlen, fmt, ap);
}

char* dupprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char* text = dupvprintf(fmt, ap);
    va_end(ap);
    return text;
}

unsigned long getticks(void) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<unsigned long>(tv.tv_sec) * 1000ul + static_cast<unsigned long>(tv.tv_usec) / 1000ul;
}

}  // extern "C"

char* sefo_ssh_dupvprintf_inner(char* buf, size_t oldlen, size_t* size, size_t* textlen, const char* fmt, va_list ap) {
    buf = static_cast<char*>(safegrowarray(buf, size, 1, oldlen, 512, true));
    for (;;) {
        va_list aq;
        va_copy(aq, ap);
        const size_t room = *size - oldlen;
        const int len = std::vsnprintf(buf + oldlen, room, fmt, aq);
        va_end(aq);
        if (len >= 0 && static_cast<size_t>(len) < room) {
            *textlen = oldlen + static_cast<size_t>(len);
            return buf;
        }
        if (len >= 0) {
            buf = static_cast<char*>(safegrowarray(buf, size, 1, oldlen, static_cast<size_t>(len) + 1, true));
        } else {
            buf = static_cast<char*>(safegrowarray(buf, size, 1, *size, 1, true));
        }
    }
}
