#pragma once

#include <cstdint>

namespace sefo::_rt {

// An arbitrary-length integer held as its byte string. This base class
// cannot order values; the key and certificate layer derives the integer
// that wraps the cryptographic library's value and compares for real.
class SefoBigInteger {
public:
    SefoBigInteger() noexcept;
    SefoBigInteger(const uint8_t* bytes, uint64_t length);
    SefoBigInteger(const SefoBigInteger& other);
    virtual ~SefoBigInteger();

    SefoBigInteger& operator=(const SefoBigInteger& other);

    // A new heap copy owned by the caller.
    virtual SefoBigInteger* createClone() const;
    // Sign orders this value against the other; 0 (equal) for every pair here.
    virtual int32_t compareTo(const SefoBigInteger& other) const;

protected:
    void _copyInDeep(const SefoBigInteger& other);
    void _load(const uint8_t* bytes, uint64_t length);
    void _destruct() noexcept;

    uint8_t* _bytes = nullptr;
    uint64_t _length = 0;
};

}  // namespace sefo::_rt
