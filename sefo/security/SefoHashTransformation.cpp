/*
 * Runs a hash object's operations by switching on _kind, over either an owned Crypto++ object or
 * MurmurHash3 and xxHash state held by the object itself. The constructor fixes the kind, and with
 * it the live state: _hash for the library kind, the _value buffer for the two MurmurHash3 kinds,
 * and an xxHash record for the rest. update feeds that state, digest turns it into bytes, and
 * reset takes it back to the start. Crypto++ exceptions from the size, restart, update and final
 * calls are rethrown as SefoStdException. A buffer that is too short is refused before the state
 * is touched.
 */
#include "sefo/security/SefoHashTransformation.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <cryptopp/cryptlib.h>
// XXH3 and XXH128 through the library's run-time choice of the widest
// vector unit the processor has (AVX2, AVX-512) instead of its SSE2 build.
#include <xxh_x86dispatch.h>

#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoFilterUtility.h"

namespace sefo::security::_hash {

namespace {

constexpr const char* kClazz = "sefo::security::_hash::SefoHashTransformation";
constexpr const char* kShortBuffer = "Insufficient buffer to save digest value.";

// MurmurHash3 takes its length as a signed 32-bit count; longer updates are
// hashed as consecutive chained chunks of at most this size.
constexpr uint64_t kMurmurChunk = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Callers pass their own __LINE__, so the exception carries the place of the failed call and not
// this helper's. Because it never returns, the switch cases that end in it need neither a break
// nor a return value.
[[noreturn]] void throwLibrary(const CryptoPP::Exception& e, int32_t line) {
    throw sefo::_rt::SefoStdException(kClazz, line,
                                      sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
}

// A library kind without its library object (a MAC object made from no MAC).
[[noreturn]] void throwNoLibrary(int32_t line) {
    throw sefo::_rt::SefoIllegalStateException(kClazz, line);
}

[[noreturn]] void throwShortBuffer(int32_t line) {
    throw sefo::security::SefoDigestException(kClazz, line, kShortBuffer);
}

// Shifting makes the byte order independent of the processor: 0x01020304 is stored as 04 03 02 01.
// loadLE32 is the exact inverse, which the MurmurHash3 chaining relies on when it reads a stored
// result back as a seed.
inline void storeLE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t loadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The low half goes first, so all eight bytes run from least to most significant.
inline void storeLE64(unsigned char* p, uint64_t v) {
    storeLE32(p, static_cast<uint32_t>(v));
    storeLE32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace

// No reset is done here, so the library object is used in the state it arrives in. A null pointer
// is accepted at this point; the operations throw SefoIllegalStateException later, when they find
// _hash null.
SefoHashTransformation::SefoHashTransformation(CryptoPP::HashTransformation* hash) : _hash(hash), _kind(KIND_LIBRARY) {
    XXH3_INITSTATE(&_xxh3);
}

SefoHashTransformation::SefoHashTransformation(uint8_t kind) : _kind(kind) {
    // A state record embedded in an object, as opposed to one made by xxHash's own create
    // function, must be initialised this way before its first XXH3 reset.
    XXH3_INITSTATE(&_xxh3);
    if (kind == KIND_MM_32) {
        _MM32_setup();
    } else if (kind == KIND_MM_128) {
        _MM128_setup();
    }
    // This must follow the setup calls, because the MurmurHash3 resets clear the buffer those
    // allocate. For the xxHash kinds it is the step that first gives the record its starting
    // contents.
    reset();
}

SefoHashTransformation::~SefoHashTransformation() {
    _destruct();
}

// Leaves the object inert and may be run twice, since the pointers are nulled after release. With
// _kind 0 the switches fall to their defaults, so the digest length is 0 and digest writes
// nothing.
void SefoHashTransformation::_destruct() {
    delete _hash;
    _hash = nullptr;
    std::free(_value);
    _value = nullptr;
    _kind = 0;
    _valueLength = 0;
}

// The four zeroed bytes serve both as the running hash and as the seed of the next update, so
// hashing starts from seed 0. The length is set only once the allocation has succeeded.
void SefoHashTransformation::_MM32_setup() {
    _value = static_cast<unsigned char*>(std::calloc(1, 4));
    if (_value == nullptr) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
    }
    _valueLength = 4;
}

void SefoHashTransformation::_MM128_setup() {
    _value = static_cast<unsigned char*>(std::calloc(1, 16));
    if (_value == nullptr) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
    }
    _valueLength = 16;
}

uint32_t SefoHashTransformation::_MM32_getDigestLength() const {
    return static_cast<uint32_t>(_valueLength);
}

uint32_t SefoHashTransformation::_MM128_getDigestLength() const {
    return static_cast<uint32_t>(_valueLength);
}

// The result is the number of bytes that digest writes for the kind, and _XXH_digest uses it as
// its capacity check. Library kinds ask the library object, so they need one to be present.
uint32_t SefoHashTransformation::getDigestLength() {
    switch (_kind) {
        case KIND_LIBRARY:
            if (_hash == nullptr) {
                throwNoLibrary(__LINE__);
            }
            try {
                return _hash->DigestSize();
            } catch (const CryptoPP::Exception& e) {
                throwLibrary(e, __LINE__);
            }
        case KIND_MM_32:
            return _MM32_getDigestLength();
        case KIND_MM_128:
            return _MM128_getDigestLength();
        case KIND_XXH_3:
            return 8;
        case KIND_XXH_128:
            return 16;
        case KIND_XXH_64:
            return 8;
        case KIND_XXH_32:
            return 4;
        default:
            return 0;
    }
}

// ---- reset ----

void SefoHashTransformation::_XXH_reset() {
    switch (_kind) {
        // XXH3 and XXH128 share the _xxh3 record but have separate reset, update and digest
        // functions. The same width must be used for all three, which holds because _kind stays
        // the same between them.
        case KIND_XXH_3:
            XXH3_64bits_reset(&_xxh3);
            break;
        case KIND_XXH_128:
            XXH3_128bits_reset(&_xxh3);
            break;
        case KIND_XXH_64:
            XXH64_reset(&_xxh64, 0);
            break;
        case KIND_XXH_32:
            XXH32_reset(&_xxh32, 0);
            break;
        default:
            break;
    }
}

// Zeroing the value restores seed 0 for the next update; the buffer itself is kept.
void SefoHashTransformation::_MM32_reset() {
    std::memset(_value, 0, _valueLength);
}

void SefoHashTransformation::_MM128_reset() {
    std::memset(_value, 0, _valueLength);
}

void SefoHashTransformation::reset() {
    switch (_kind) {
        case KIND_LIBRARY:
            if (_hash == nullptr) {
                throwNoLibrary(__LINE__);
            }
            try {
                _hash->Restart();
            } catch (const CryptoPP::Exception& e) {
                throwLibrary(e, __LINE__);
            }
            break;
        case KIND_MM_32:
            _MM32_reset();
            break;
        case KIND_MM_128:
            _MM128_reset();
            break;
        default:
            _XXH_reset();
            break;
    }
}

// ---- update ----

void SefoHashTransformation::_XXH_update(const void* data, uint64_t length) {
    // A null pointer is ignored here whatever the length, and the hash state stays as it was.
    if (data == nullptr) {
        return;
    }
    switch (_kind) {
        case KIND_XXH_3:
            XXH3_64bits_update(&_xxh3, data, length);
            break;
        case KIND_XXH_128:
            XXH3_128bits_update(&_xxh3, data, length);
            break;
        case KIND_XXH_64:
            XXH64_update(&_xxh64, data, length);
            break;
        case KIND_XXH_32:
            XXH32_update(&_xxh32, data, length);
            break;
        default:
            break;
    }
}

// Each result becomes the seed of the next call, so the final value depends on how the input is
// split: "ab" followed by "c" is two chained hashes, not the hash of "abc". Callers that compare
// values must divide their updates in the same way.
void SefoHashTransformation::_MM32_update(const void* data, uint64_t length) {
    // An empty update still re-mixes; it hashes no bytes at a valid address.
    static const unsigned char none = 0;
    const unsigned char* p = data != nullptr ? static_cast<const unsigned char*>(data) : &none;
    // The body runs at least once, so a zero length still reaches the hash function.
    do {
        // For a length of 2147483648 the first pass takes 2147483647 bytes and the second takes
        // the last one, seeded with the first result.
        const uint64_t chunk = length < kMurmurChunk ? length : kMurmurChunk;
        uint32_t result = 0;
        Sefo_generate_hash_Murmur3_32(p, static_cast<uint32_t>(chunk), loadLE32(_value), &result);
        storeLE32(_value, result);
        p += chunk;
        length -= chunk;
    } while (length != 0);
}

void SefoHashTransformation::_MM128_update(const void* data, uint64_t length) {
    static const unsigned char none = 0;
    const unsigned char* p = data != nullptr ? static_cast<const unsigned char*>(data) : &none;
    do {
        const uint64_t chunk = length < kMurmurChunk ? length : kMurmurChunk;
        // The hash function takes a 32-bit seed, so the 16-byte running value is folded by XOR:
        // words 1, 2, 4 and 8 give seed 15. After a reset the seed is 0. It must be computed
        // before the stores below overwrite the value.
        const uint32_t seed = loadLE32(_value) ^ loadLE32(_value + 4) ^ loadLE32(_value + 8) ^ loadLE32(_value + 12);
        uint64_t result[2] = {0, 0};
        Sefo_generate_hash_Murmur3_128(p, static_cast<uint32_t>(chunk), seed, result);
        storeLE64(_value, result[0]);
        storeLE64(_value + 8, result[1]);
        p += chunk;
        length -= chunk;
    } while (length != 0);
}

// The null check comes before the dispatch, so the MurmurHash3 updates see a null pointer only
// with length 0. The xxHash kinds are left out of it because _XXH_update handles null itself.
void SefoHashTransformation::update(const void* data, uint64_t length) {
    if (data == nullptr && length != 0 && _kind != KIND_XXH_3 && _kind != KIND_XXH_128 && _kind != KIND_XXH_64 &&
        _kind != KIND_XXH_32) {
        // The libraries would read through the null pointer.
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    switch (_kind) {
        case KIND_LIBRARY:
            if (_hash == nullptr) {
                throwNoLibrary(__LINE__);
            }
            try {
                _hash->Update(static_cast<const CryptoPP::byte*>(data), length);
            } catch (const CryptoPP::Exception& e) {
                throwLibrary(e, __LINE__);
            }
            break;
        case KIND_MM_32:
            _MM32_update(data, length);
            break;
        case KIND_MM_128:
            _MM128_update(data, length);
            break;
        default:
            _XXH_update(data, length);
            break;
    }
}

// ---- digest ----

uint64_t SefoHashTransformation::_XXH3_digest(unsigned char* out) {
    // The canonical form puts the most significant byte first, so 0x0102030405060708 is written as
    // 01 02 and so on to 08. This is the reverse of the MurmurHash3 kinds, and stored digests
    // depend on it.
    XXH64_canonicalFromHash(reinterpret_cast<XXH64_canonical_t*>(out), XXH3_64bits_digest(&_xxh3));
    return 8;
}

uint64_t SefoHashTransformation::_XXH128_digest(unsigned char* out) {
    XXH128_canonicalFromHash(reinterpret_cast<XXH128_canonical_t*>(out), XXH3_128bits_digest(&_xxh3));
    return 16;
}

uint64_t SefoHashTransformation::_XXH64_digest(unsigned char* out) {
    XXH64_canonicalFromHash(reinterpret_cast<XXH64_canonical_t*>(out), XXH64_digest(&_xxh64));
    return 8;
}

uint64_t SefoHashTransformation::_XXH32_digest(unsigned char* out) {
    XXH32_canonicalFromHash(reinterpret_cast<XXH32_canonical_t*>(out), XXH32_digest(&_xxh32));
    return 4;
}

uint64_t SefoHashTransformation::_XXH_digest(void* out, uint64_t capacity) {
    // The check stands ahead of the writers because they receive only a pointer and cannot see the
    // capacity.
    if (capacity < getDigestLength()) {
        throwShortBuffer(__LINE__);
    }
    unsigned char* o = static_cast<unsigned char*>(out);
    switch (_kind) {
        case KIND_XXH_3:
            return _XXH3_digest(o);
        case KIND_XXH_128:
            return _XXH128_digest(o);
        case KIND_XXH_64:
            return _XXH64_digest(o);
        case KIND_XXH_32:
            return _XXH32_digest(o);
        default:
            return 0;
    }
}

uint64_t SefoHashTransformation::_MM32_digest(void* out, uint64_t capacity) {
    // The running value is only copied, so digest can be called again, or more updates can follow
    // and chain from it.
    if (capacity < _valueLength) {
        throwShortBuffer(__LINE__);
    }
    std::memcpy(out, _value, _valueLength);  // already least significant byte first
    return _valueLength;
}

uint64_t SefoHashTransformation::_MM128_digest(void* out, uint64_t capacity) {
    if (capacity < _valueLength) {
        throwShortBuffer(__LINE__);
    }
    std::memcpy(out, _value, _valueLength);  // h1 then h2, each least significant byte first
    return _valueLength;
}

uint64_t SefoHashTransformation::digest(void* out, uint64_t capacity) {
    if (out == nullptr) {
        // Treating null as zero capacity sends it through the same short-buffer exception as a
        // real buffer that is too small.
        capacity = 0;  // no buffer holds no digest
    }
    switch (_kind) {
        case KIND_LIBRARY: {
            if (_hash == nullptr) {
                throwNoLibrary(__LINE__);
            }
            unsigned int size = 0;
            try {
                size = _hash->DigestSize();
            } catch (const CryptoPP::Exception& e) {
                throwLibrary(e, __LINE__);
            }
            // The size must be checked before Final, which writes the whole digest and restarts
            // the hash. With a 32-byte digest, a capacity of 20 throws and leaves the running hash
            // intact, while a capacity of 64 gets 32 bytes and a return value of 32.
            if (size > capacity) {
                throwShortBuffer(__LINE__);
            }
            try {
                _hash->Final(static_cast<CryptoPP::byte*>(out));
            } catch (const CryptoPP::Exception& e) {
                throwLibrary(e, __LINE__);
            }
            return size;
        }
        case KIND_MM_32:
            return _MM32_digest(out, capacity);
        case KIND_MM_128:
            return _MM128_digest(out, capacity);
        case KIND_XXH_3:
        case KIND_XXH_128:
        case KIND_XXH_64:
        case KIND_XXH_32:
            return _XXH_digest(out, capacity);
        default:
            return 0;
    }
}

}  // namespace sefo::security::_hash
