#pragma once
// A growable byte buffer that is always followed by a zero byte, with an
// embedded binary sink that appends to it. A no-move buffer never grows in
// place: every growth copies into a fresh block and wipes the old one, so
// that no stale copy of secret data stays behind. Freeing wipes the whole
// capacity whatever the flag says.
#include <cstddef>

#include "sefo/_ssh/binarysink.h"

extern "C" {

struct ptty_strbuf {
    union {
        char* s;
        unsigned char* u;
    };
    size_t len;
    BinarySink binarysink_[1];
    bool nm;  // no-move
};

ptty_strbuf* strbuf_new(void);
ptty_strbuf* strbuf_new_nm(void);
ptty_strbuf* strbuf_dup(const void* data, size_t len);
ptty_strbuf* strbuf_dup_nm(const void* data, size_t len);
void strbuf_free(ptty_strbuf* buf);
// Answers the text (the caller owns it) and frees only the structure.
char* strbuf_to_str(ptty_strbuf* buf);
// Reserves n bytes at the end and answers a pointer to them.
void* strbuf_append(ptty_strbuf* buf, size_t n);
void strbuf_shrink_to(ptty_strbuf* buf, size_t newlen);
void strbuf_shrink_by(ptty_strbuf* buf, size_t amount);
bool strbuf_chomp(ptty_strbuf* buf, char ch);
// Allocated capacity in bytes (the terminating zero byte included).
size_t strbuf_capacity(const ptty_strbuf* buf);

}  // extern "C"
