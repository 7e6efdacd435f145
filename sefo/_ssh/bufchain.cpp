#include "sefo/_ssh/bufchain.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "sefo/_ssh/memory.h"

// A block: a 32-byte header, then its data area.
struct bufchain_granule {
    bufchain_granule* next;
    char* bufpos;
    char* bufend;
    char* bufmax;
};
static_assert(sizeof(bufchain_granule) == 32, "block header is 32 bytes");

namespace {

[[noreturn]] void uninitialisedCallback(void*) {
    assert(false && "bufchain callback used while uninitialised");
    std::abort();
}

void queueCallbackTrampoline(void* ctx) {
    uninitialisedCallback(ctx);
}

}  // namespace

extern "C" {

void bufchain_init(bufchain* ch) {
    ch->head = nullptr;
    ch->tail = nullptr;
    ch->buffersize = 0;
    ch->queue_idempotent_callback = queueCallbackTrampoline;
    ch->ic = nullptr;
}

void bufchain_clear(bufchain* ch) {
    while (ch->head != nullptr) {
        bufchain_granule* b = ch->head;
        ch->head = b->next;
        smemclr(b, sizeof *b);
        safefree(b);
    }
    ch->tail = nullptr;
    ch->buffersize = 0;
}

size_t bufchain_size(bufchain* ch) {
    return ch->buffersize;
}

void bufchain_set_callback_inner(bufchain* ch, bufchain_queue_fn fn, void* ctx) {
    ch->queue_idempotent_callback = fn;
    ch->ic = ctx;
}

void bufchain_add(bufchain* ch, const void* data, size_t len) {
    if (len == 0) {
        return;
    }
    const char* src = static_cast<const char*>(data);
    ch->buffersize += len;
    while (len > 0) {
        if (ch->tail != nullptr && ch->tail->bufend < ch->tail->bufmax) {
            size_t room = static_cast<size_t>(ch->tail->bufmax - ch->tail->bufend);
            const size_t n = room < len ? room : len;
            std::memcpy(ch->tail->bufend, src, n);
            src += n;
            len -= n;
            ch->tail->bufend += n;
        }
        if (len > 0) {
            const size_t grainlen = len + 32 > 512 ? len + 32 : 512;
            bufchain_granule* b = static_cast<bufchain_granule*>(safemalloc(1, sizeof(bufchain_granule), grainlen));
            char* area = reinterpret_cast<char*>(b + 1);
            b->bufpos = b->bufend = area;
            b->bufmax = area + grainlen;
            b->next = nullptr;
            if (ch->tail != nullptr) {
                ch->tail->next = b;
            } else {
                ch->head = b;
            }
            ch->tail = b;
        }
    }
    if (ch->ic != nullptr) {
        ch->queue_idempotent_callback(ch->ic);
    }
}

ptrlen bufchain_prefix(bufchain* ch) {
    if (ch->head == nullptr) {
        return ptrlen{"", 0};
    }
    return ptrlen{ch->head->bufpos, static_cast<size_t>(ch->head->bufend - ch->head->bufpos)};
}

void bufchain_consume(bufchain* ch, size_t len) {
    assert(len <= ch->buffersize);
    if (len > ch->buffersize) {
        std::abort();
    }
    while (len > 0) {
        bufchain_granule* b = ch->head;
        const size_t have = static_cast<size_t>(b->bufend - b->bufpos);
        const size_t n = have < len ? have : len;
        b->bufpos += n;
        ch->buffersize -= n;
        len -= n;
        if (b->bufpos == b->bufend) {
            ch->head = b->next;
            if (ch->head == nullptr) {
                ch->tail = nullptr;
            }
            smemclr(b, sizeof *b);
            safefree(b);
        }
    }
}

void bufchain_fetch(bufchain* ch, void* data, size_t len) {
    assert(len <= ch->buffersize);
    if (len > ch->buffersize) {
        std::abort();
    }
    char* out = static_cast<char*>(data);
    for (bufchain_granule* b = ch->head; len > 0; b = b->next) {
        const size_t have = static_cast<size_t>(b->bufend - b->bufpos);
        const size_t n = have < len ? have : len;
        std::memcpy(out, b->bufpos, n);
        out += n;
        len -= n;
    }
}

void bufchain_fetch_consume(bufchain* ch, void* data, size_t len) {
    bufchain_fetch(ch, data, len);
    bufchain_consume(ch, len);
}

bool bufchain_try_fetch(bufchain* ch, void* data, size_t len) {
    if (len > ch->buffersize) {
        return false;
    }
    bufchain_fetch(ch, data, len);
    return true;
}

bool bufchain_try_consume(bufchain* ch, size_t len) {
    if (len > ch->buffersize) {
        return false;
    }
    bufchain_consume(ch, len);
    return true;
}

bool bufchain_try_fetch_consume(bufchain* ch, void* data, size_t len) {
    if (len > ch->buffersize) {
        return false;
    }
    bufchain_fetch_consume(ch, data, len);
    return true;
}

size_t bufchain_fetch_consume_up_to(bufchain* ch, void* data, size_t len) {
    if (len > ch->buffersize) {
        len = ch->buffersize;
    }
    bufchain_fetch_consume(ch, data, len);
    return len;
}

}  // extern "C"
