#pragma once
// Argon2 (Argon2d, Argon2i and Argon2id, version 0x13) for key files, with
// its variable-length hash and a pass chooser.
#include <cstdint>

#include "sefo/_ssh/binarysink.h"
#include "sefo/_ssh/kdfstop.h"
#include "sefo/_ssh/strbuf.h"

extern "C" {

enum Argon2Flavour { Argon2d = 0, Argon2i = 1, Argon2id = 2 };

// Bounds on what a key file may ask for, so that a hostile file cannot make
// us allocate or compute without limit.
enum {
    ARGON2_MAX_MEMORY_KIB = 1u << 20,  // 1 GiB
    ARGON2_MAX_PASSES = 1024,
    ARGON2_MAX_WORK_KIB = 1u << 25,  // passes times memory
    ARGON2_MAX_PARALLELISM = 255,
    ARGON2_MIN_TAG = 4,
    ARGON2_MAX_TAG = 1024,
};

// Null when the parameters may be used, else the reason they are refused:
// an unknown flavour, a parallelism of 0 or above the bound, a memory below
// 8 KiB per lane or above the bound, too many passes or too much work, a tag
// length outside 4..1024, or an input of 2^32 bytes or more.
const char* argon2_check_params(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen,
                                ptrlen P, ptrlen S, ptrlen K, ptrlen X);

// Appends the taglen-byte tag to out. Answers 0, or -1 (nothing appended)
// when argon2_check_params refuses the parameters or the memory they ask
// for cannot be allocated.
int argon2(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen, ptrlen P, ptrlen S, ptrlen K,
           ptrlen X, ptty_strbuf* out);
// The same, asking stop (when not null) before each segment of each pass:
// a stopped run answers -1 with nothing appended.
int argon2_stoppable(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen, ptrlen P, ptrlen S,
                     ptrlen K, ptrlen X, ptty_strbuf* out, const kdf_stop* stop);

// Runs Argon2 with pass counts 1, 2, 3, 5, 8, ... until one run takes at
// least milliseconds; *passes receives the count used and out holds that
// run's tag. Answers 0, or -1 when the parameters are refused.
int argon2_choose_passes(int flavour, uint32_t mem, uint32_t milliseconds, uint32_t* passes, uint32_t parallel,
                         uint32_t taglen, ptrlen P, ptrlen S, ptrlen K, ptrlen X, ptty_strbuf* out);

// Argon2's variable-length hash H' of data, as a new buffer.
ptty_strbuf* argon2_long_hash(unsigned length, ptrlen data);

}  // extern "C"
