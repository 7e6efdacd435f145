#include "sefo/_ssh/strbuf.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "sefo/_ssh/memory.h"

namespace {

// The capacity lives in front of the visible structure.
struct StrbufImpl {
    size_t size;
    ptty_strbuf visible;
};

StrbufImpl* implOf(ptty_strbuf* buf) {
    return reinterpret_cast<StrbufImpl*>(reinterpret_cast<char*>(buf) - offsetof(StrbufImpl, visible));
}

const StrbufImpl* implOf(const ptty_strbuf* buf) {
    return reinterpret_cast<const StrbufImpl*>(reinterpret_cast<const char*>(buf) - offsetof(StrbufImpl, visible));
}

ptty_strbuf* sinkOwner(BinarySink* bs) {
    return reinterpret_cast<ptty_strbuf*>(reinterpret_cast<char*>(bs) - offsetof(ptty_strbuf, binarysink_));
}

void strbufWrite(BinarySink* bs, const void* data, size_t len) {
    if (len == 0) {
        return;
    }
    std::memcpy(strbuf_append(sinkOwner(bs), len), data, len);
}

void strbufWriteFmtv(BinarySink* bs, const char* fmt, va_list ap) {
    ptty_strbuf* buf = sinkOwner(bs);
    StrbufImpl* impl = implOf(buf);
    size_t textlen = 0;
    buf->s = sefo_ssh_dupvprintf_inner(buf->s, buf->len, &impl->size, &textlen, fmt, ap);
    buf->len = textlen;
    buf->s[buf->len] = '\0';
}

ptty_strbuf* newBuffer(bool nm) {
    StrbufImpl* impl = static_cast<StrbufImpl*>(safemalloc(1, sizeof(StrbufImpl), 0));
    std::memset(impl, 0, sizeof *impl);
    impl->size = 512;
    ptty_strbuf* buf = &impl->visible;
    buf->s = static_cast<char*>(safemalloc(impl->size, 1, 0));
    buf->s[0] = '\0';
    buf->len = 0;
    buf->nm = nm;
    buf->binarysink_->write = strbufWrite;
    buf->binarysink_->writefmtv = strbufWriteFmtv;
    buf->binarysink_->binarysink_ = buf->binarysink_;
    return buf;
}

}  // namespace

extern "C" {

ptty_strbuf* strbuf_new(void) {
    return newBuffer(false);
}

ptty_strbuf* strbuf_new_nm(void) {
    return newBuffer(true);
}

ptty_strbuf* strbuf_dup(const void* data, size_t len) {
    ptty_strbuf* buf = newBuffer(false);
    BinarySink_put_data(buf->binarysink_, data, len);
    return buf;
}

ptty_strbuf* strbuf_dup_nm(const void* data, size_t len) {
    ptty_strbuf* buf = newBuffer(true);
    BinarySink_put_data(buf->binarysink_, data, len);
    return buf;
}

void strbuf_free(ptty_strbuf* buf) {
    if (buf == nullptr) {
        return;
    }
    StrbufImpl* impl = implOf(buf);
    smemclr(buf->s, impl->size);
    safefree(buf->s);
    smemclr(impl, sizeof *impl);
    safefree(impl);
}

char* strbuf_to_str(ptty_strbuf* buf) {
    char* text = buf->s;
    StrbufImpl* impl = implOf(buf);
    smemclr(impl, sizeof *impl);
    safefree(impl);
    return text;
}

void* strbuf_append(ptty_strbuf* buf, size_t n) {
    StrbufImpl* impl = implOf(buf);
    buf->s = static_cast<char*>(safegrowarray(buf->s, &impl->size, 1, buf->len + 1, n, buf->nm));
    char* at = buf->s + buf->len;
    buf->len += n;
    buf->s[buf->len] = '\0';
    return at;
}

void strbuf_shrink_to(ptty_strbuf* buf, size_t newlen) {
    assert(newlen <= buf->len);
    if (newlen > buf->len) {
        std::abort();
    }
    buf->len = newlen;
    buf->s[newlen] = '\0';
}

void strbuf_shrink_by(ptty_strbuf* buf, size_t amount) {
    assert(amount <= buf->len);
    if (amount > buf->len) {
        std::abort();
    }
    strbuf_shrink_to(buf, buf->len - amount);
}

bool strbuf_chomp(ptty_strbuf* buf, char ch) {
    if (buf->len > 0 && buf->s[buf->len - 1] == ch) {
        strbuf_shrink_by(buf, 1);
        return true;
    }
    return false;
}

size_t strbuf_capacity(const ptty_strbuf* buf) {
    return implOf(buf)->size;
}

}  // extern "C"
