#include "sefo/_ssh/argon2.h"

#include <cstdlib>
#include <cstring>

#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/sshhash.h"

namespace {

constexpr uint32_t kVersion = 0x13;
constexpr size_t kWords = 128;  // 64-bit words in a 1024-byte block
constexpr uint32_t kSyncPoints = 4;

struct Block {
    uint64_t v[kWords];
};

void putLE32(BinarySink* bs, uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    BinarySink_put_data(bs, b, 4);
}

void putLenData(BinarySink* bs, ptrlen pl) {
    putLE32(bs, static_cast<uint32_t>(pl.len));
    BinarySink_put_datapl(bs, pl);
}

// The tail of H': BLAKE2b chaining for lengths above 64 bytes. h already
// holds everything to hash (the length prefix and the data).
void hprime_final(ssh_hash* h, unsigned length, unsigned char* out) {
    if (length <= 64) {
        h->vt->digest(h, out);
        ssh_hash_free(h);
        return;
    }
    unsigned char v[64];
    h->vt->digest(h, v);
    ssh_hash_free(h);
    while (length > 64) {
        std::memcpy(out, v, 32);
        out += 32;
        length -= 32;
        const unsigned next = length > 64 ? 64 : length;
        ssh_hash* hn = blake2b_new_general(next);
        BinarySink_put_data(hn->binarysink_, v, 64);
        hn->vt->digest(hn, length > 64 ? v : out);
        ssh_hash_free(hn);
    }
    smemclr(v, sizeof v);
}

ssh_hash* hprimeStart(unsigned length) {
    ssh_hash* h = blake2b_new_general(length > 64 ? 64 : length);
    putLE32(h->binarysink_, length);
    return h;
}

uint64_t rotr(uint64_t x, unsigned n) {
    return (x >> n) | (x << (64 - n));
}

// BLAKE2b's G with the multiplications of Argon2.
inline void GB(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t& d) {
    constexpr uint64_t m = 0xFFFFFFFFu;
    a = a + b + 2 * (a & m) * (b & m);
    d = rotr(d ^ a, 32);
    c = c + d + 2 * (c & m) * (d & m);
    b = rotr(b ^ c, 24);
    a = a + b + 2 * (a & m) * (b & m);
    d = rotr(d ^ a, 16);
    c = c + d + 2 * (c & m) * (d & m);
    b = rotr(b ^ c, 63);
}

// The permutation P over sixteen words at fixed offsets from a base: the
// offsets are constants, so that the words stay in registers.
constexpr int kRowOffsets[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int kColumnOffsets[16] = {0, 1, 16, 17, 32, 33, 48, 49, 64, 65, 80, 81, 96, 97, 112, 113};

template <const int* O>
inline void P(uint64_t* v) {
    GB(v[O[0]], v[O[4]], v[O[8]], v[O[12]]);
    GB(v[O[1]], v[O[5]], v[O[9]], v[O[13]]);
    GB(v[O[2]], v[O[6]], v[O[10]], v[O[14]]);
    GB(v[O[3]], v[O[7]], v[O[11]], v[O[15]]);
    GB(v[O[0]], v[O[5]], v[O[10]], v[O[15]]);
    GB(v[O[1]], v[O[6]], v[O[11]], v[O[12]]);
    GB(v[O[2]], v[O[7]], v[O[8]], v[O[13]]);
    GB(v[O[3]], v[O[4]], v[O[9]], v[O[14]]);
}

// out = G(x, y), or out ^= G(x, y) when combining into an old block. R and
// Q are work blocks of the caller.
void G_xor(Block* out, const Block* x, const Block* y, bool combine, Block* R, Block* Q) {
    for (size_t i = 0; i < kWords; ++i) {
        R->v[i] = x->v[i] ^ y->v[i];
    }
    std::memcpy(Q, R, sizeof *Q);
    for (int row = 0; row < 8; ++row) {
        P<kRowOffsets>(Q->v + 16 * row);
    }
    for (int col = 0; col < 8; ++col) {
        P<kColumnOffsets>(Q->v + 2 * col);
    }
    if (combine) {
        for (size_t i = 0; i < kWords; ++i) {
            out->v[i] ^= Q->v[i] ^ R->v[i];
        }
    } else {
        for (size_t i = 0; i < kWords; ++i) {
            out->v[i] = Q->v[i] ^ R->v[i];
        }
    }
}

void blockFromBytes(Block* b, const unsigned char* bytes) {
    for (size_t i = 0; i < kWords; ++i) {
        uint64_t w = 0;
        for (int k = 7; k >= 0; --k) {
            w = (w << 8) | bytes[8 * i + static_cast<size_t>(k)];
        }
        b->v[i] = w;
    }
}

void blockToBytes(unsigned char* bytes, const Block* b) {
    for (size_t i = 0; i < kWords; ++i) {
        for (int k = 0; k < 8; ++k) {
            bytes[8 * i + static_cast<size_t>(k)] = static_cast<unsigned char>(b->v[i] >> (8 * k));
        }
    }
}

bool tooLong(ptrlen pl) {
    return pl.len > 0xFFFFFFFFu || (pl.ptr == nullptr && pl.len != 0);
}

ptrlen orEmpty(ptrlen pl) {
    return pl.ptr == nullptr ? ptrlen{"", 0} : pl;
}

// A run's shape: its lanes of blocks, each of four segments (the slices
// between which the lanes meet), and the work blocks of the compression.
// The filling takes both by value, so that the compiler keeps them in
// registers rather than reading them again after every block written.
struct Lanes {
    Block* blocks;
    uint32_t parallel;
    uint32_t segment;
    uint32_t laneLength;
    size_t count;
};

struct WorkBlocks {
    Block* R;
    Block* Q;
    Block* addresses;
    Block* input;
};

// H0, the digest of the parameters and inputs that seeds every lane.
void initialHash(unsigned char* h0, int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen,
                 ptrlen P_, ptrlen S, ptrlen K, ptrlen X) {
    ssh_hash* h = blake2b_new_general(64);
    BinarySink* bs = h->binarysink_;
    putLE32(bs, parallel);
    putLE32(bs, taglen);
    putLE32(bs, mem);
    putLE32(bs, passes);
    putLE32(bs, kVersion);
    putLE32(bs, static_cast<uint32_t>(flavour));
    putLenData(bs, orEmpty(P_));
    putLenData(bs, orEmpty(S));
    putLenData(bs, orEmpty(K));
    putLenData(bs, orEmpty(X));
    h->vt->digest(h, h0);
    ssh_hash_free(h);
}

// The first two blocks of each lane, from H0 (bytes is the 1024-byte
// scratch).
void firstBlocks(const Lanes& lanes, const unsigned char* h0, unsigned char* bytes) {
    for (uint32_t lane = 0; lane < lanes.parallel; ++lane) {
        for (uint32_t j = 0; j < 2; ++j) {
            ssh_hash* h = hprimeStart(1024);
            BinarySink_put_data(h->binarysink_, h0, 64);
            putLE32(h->binarysink_, j);
            putLE32(h->binarysink_, lane);
            hprime_final(h, 1024, bytes);
            blockFromBytes(&lanes.blocks[static_cast<size_t>(lane) * lanes.laneLength + j], bytes);
        }
    }
}

// The column, within its lane, of the block that block i of the segment
// refers to, from the pseudo-random word's low half: the reference area is
// what has been filled so far (of the same lane, or of the finished slices
// of another), less the block just before.
uint64_t referenceColumn(uint64_t pseudo, uint32_t pass, uint32_t slice, uint32_t i, bool sameLane, Lanes lanes) {
    const uint64_t segment = lanes.segment;
    uint64_t area;
    if (pass == 0) {
        if (slice == 0) {
            area = i - 1;
        } else if (sameLane) {
            area = slice * segment + i - 1;
        } else {
            area = slice * segment - (i == 0 ? 1 : 0);
        }
    } else if (sameLane) {
        area = lanes.laneLength - segment + i - 1;
    } else {
        area = lanes.laneLength - segment - (i == 0 ? 1 : 0);
    }
    const uint64_t j1 = pseudo & 0xFFFFFFFFu;
    const uint64_t rel = area - 1 - ((area * ((j1 * j1) >> 32)) >> 32);
    const uint64_t startPos = pass == 0 || slice == kSyncPoints - 1 ? 0 : (slice + 1) * segment;
    return (startPos + rel) % lanes.laneLength;
}

// The next block of the data-independent addressing: Argon2i throughout,
// Argon2id in the first half of the first pass.
void nextAddresses(WorkBlocks work, const Block& zero) {
    work.input->v[6]++;
    G_xor(work.addresses, &zero, work.input, false, work.R, work.Q);
    G_xor(work.addresses, &zero, work.addresses, false, work.R, work.Q);
}

// Fills one segment of one lane in one pass.
void fillSegment(Lanes lanes, WorkBlocks work, int flavour, uint32_t passes, uint32_t pass, uint32_t slice,
                 uint32_t lane) {
    const Block zero{};
    const bool independent = flavour == Argon2i || (flavour == Argon2id && pass == 0 && slice < kSyncPoints / 2);
    if (independent) {
        std::memset(work.input, 0, sizeof *work.input);
        work.input->v[0] = pass;
        work.input->v[1] = lane;
        work.input->v[2] = slice;
        work.input->v[3] = lanes.count;
        work.input->v[4] = passes;
        work.input->v[5] = static_cast<uint64_t>(flavour);
    }
    uint32_t start = 0;
    if (pass == 0 && slice == 0) {
        start = 2;
        if (independent) nextAddresses(work, zero);
    }
    Block* B = lanes.blocks;
    const size_t laneBase = static_cast<size_t>(lane) * lanes.laneLength;
    for (uint32_t i = start; i < lanes.segment; ++i) {
        const uint32_t col = slice * lanes.segment + i;
        const size_t cur = laneBase + col;
        const size_t prev = col == 0 ? laneBase + lanes.laneLength - 1 : cur - 1;
        uint64_t pseudo;
        if (independent) {
            if (i % kWords == 0) nextAddresses(work, zero);
            pseudo = work.addresses->v[i % kWords];
        } else {
            pseudo = B[prev].v[0];
        }
        const uint32_t refLane =
            pass == 0 && slice == 0 ? lane : static_cast<uint32_t>((pseudo >> 32) % lanes.parallel);
        const uint64_t refCol = referenceColumn(pseudo, pass, slice, i, refLane == lane, lanes);
        const Block* ref = &B[static_cast<size_t>(refLane) * lanes.laneLength + refCol];
        G_xor(&B[cur], &B[prev], ref, pass != 0, work.R, work.Q);
    }
}

// The tag: H' of the exclusive or of every lane's last block (bytes is the
// 1024-byte scratch, final a work block).
void finalTag(const Lanes& lanes, Block* final, unsigned char* bytes, uint32_t taglen, unsigned char* tag) {
    std::memcpy(final, &lanes.blocks[lanes.laneLength - 1], sizeof *final);
    for (uint32_t lane = 1; lane < lanes.parallel; ++lane) {
        const Block* last = &lanes.blocks[static_cast<size_t>(lane) * lanes.laneLength + lanes.laneLength - 1];
        for (size_t k = 0; k < kWords; ++k) {
            final->v[k] ^= last->v[k];
        }
    }
    blockToBytes(bytes, final);
    ssh_hash* h = hprimeStart(taglen);
    BinarySink_put_data(h->binarysink_, bytes, 1024);
    hprime_final(h, taglen, tag);
}

// False when the block memory cannot be had (a key file may ask for more
// than the machine can give, and that must be an error, not an abort) or
// when stop asks it to end.
bool runArgon2(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen, ptrlen P_, ptrlen S,
               ptrlen K, ptrlen X, unsigned char* tag, const kdf_stop* stop) {
    Lanes lanes;
    lanes.parallel = parallel;
    lanes.segment = mem / (kSyncPoints * parallel);
    lanes.laneLength = lanes.segment * kSyncPoints;
    lanes.count = static_cast<size_t>(lanes.laneLength) * parallel;
    lanes.blocks = static_cast<Block*>(std::calloc(lanes.count, sizeof(Block)));
    if (lanes.blocks == nullptr) {
        return false;
    }

    unsigned char h0[72];
    initialHash(h0, flavour, mem, passes, parallel, taglen, P_, S, K, X);
    Block* blocks = static_cast<Block*>(safemalloc(4, sizeof(Block), 0));
    const WorkBlocks work{&blocks[0], &blocks[1], &blocks[2], &blocks[3]};
    unsigned char bytes[1024];
    firstBlocks(lanes, h0, bytes);

    bool stopped = false;
    for (uint32_t pass = 0; pass < passes && !stopped; ++pass) {
        for (uint32_t slice = 0; slice < kSyncPoints && !stopped; ++slice) {
            for (uint32_t lane = 0; lane < parallel && !stopped; ++lane) {
                stopped = kdf_stop_asked(stop);
                if (!stopped) fillSegment(lanes, work, flavour, passes, pass, slice, lane);
            }
        }
    }
    if (!stopped) finalTag(lanes, work.R, bytes, taglen, tag);

    smemclr(bytes, sizeof bytes);
    smemclr(h0, sizeof h0);
    smemclr(lanes.blocks, lanes.count * sizeof(Block));
    safefree(lanes.blocks);
    smemclr(blocks, 4 * sizeof(Block));
    safefree(blocks);
    return !stopped;
}

}  // namespace

extern "C" {

const char* argon2_check_params(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen,
                                ptrlen P_, ptrlen S, ptrlen K, ptrlen X) {
    if (flavour != Argon2d && flavour != Argon2i && flavour != Argon2id) {
        return "unknown Argon2 flavour";
    }
    if (parallel == 0 || parallel > ARGON2_MAX_PARALLELISM) {
        return "Argon2 parallelism out of range";
    }
    if (mem < 8u * parallel || mem > ARGON2_MAX_MEMORY_KIB) {
        return "Argon2 memory out of range";
    }
    if (passes > ARGON2_MAX_PASSES || static_cast<uint64_t>(passes) * mem > ARGON2_MAX_WORK_KIB) {
        return "Argon2 pass count out of range";
    }
    if (taglen < ARGON2_MIN_TAG || taglen > ARGON2_MAX_TAG) {
        return "Argon2 tag length out of range";
    }
    if (tooLong(P_) || tooLong(S) || tooLong(K) || tooLong(X)) {
        return "Argon2 input too long";
    }
    return nullptr;
}

int argon2(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen, ptrlen P_, ptrlen S,
           ptrlen K, ptrlen X, ptty_strbuf* out) {
    return argon2_stoppable(flavour, mem, passes, parallel, taglen, P_, S, K, X, out, nullptr);
}

int argon2_stoppable(int flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen, ptrlen P_,
                     ptrlen S, ptrlen K, ptrlen X, ptty_strbuf* out, const kdf_stop* stop) {
    if (out == nullptr || argon2_check_params(flavour, mem, passes, parallel, taglen, P_, S, K, X) != nullptr) {
        return -1;
    }
    const size_t before = out->len;
    unsigned char* tag = static_cast<unsigned char*>(strbuf_append(out, taglen));
    if (!runArgon2(flavour, mem, passes, parallel, taglen, P_, S, K, X, tag, stop)) {
        smemclr(tag, taglen);
        strbuf_shrink_to(out, before);
        return -1;
    }
    return 0;
}

int argon2_choose_passes(int flavour, uint32_t mem, uint32_t milliseconds, uint32_t* passes, uint32_t parallel,
                         uint32_t taglen, ptrlen P_, ptrlen S, ptrlen K, ptrlen X, ptty_strbuf* out) {
    if (passes == nullptr || out == nullptr ||
        argon2_check_params(flavour, mem, 1, parallel, taglen, P_, S, K, X) != nullptr) {
        return -1;
    }
    uint32_t a = 1;
    uint32_t b = 1;
    for (;;) {
        strbuf_shrink_to(out, 0);
        const unsigned long begin = getticks();
        if (argon2(flavour, mem, a, parallel, taglen, P_, S, K, X, out) != 0) {
            // The work bound stops the growth before it is exceeded.
            return -1;
        }
        const unsigned long took = getticks() - begin;
        const uint64_t next = static_cast<uint64_t>(a) + b;
        if (took >= milliseconds || next > 0xFFFFFFFFu ||
            argon2_check_params(flavour, mem, static_cast<uint32_t>(next), parallel, taglen, P_, S, K, X) != nullptr) {
            break;
        }
        b = a;
        a = static_cast<uint32_t>(next);
    }
    *passes = a;
    return 0;
}

ptty_strbuf* argon2_long_hash(unsigned length, ptrlen data) {
    ptty_strbuf* out = strbuf_new_nm();
    if (length == 0) {
        return out;
    }
    ssh_hash* h = hprimeStart(length);
    BinarySink_put_datapl(h->binarysink_, data);
    hprime_final(h, length, static_cast<unsigned char*>(strbuf_append(out, length)));
    return out;
}

}  // extern "C"
