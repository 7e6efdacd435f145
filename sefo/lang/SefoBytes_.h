#pragma once
// An owned byte array whose content is overwritten with zeros before its
// storage is released, so that it may carry credentials.
#include <cstdint>

namespace sefo::lang {

class SefoBytes_ {
public:
    SefoBytes_();
    // Allocates length zero-filled bytes and copies them from bytes unless it
    // is null. Allocation failure: SefoStdException.
    SefoBytes_(uint64_t length, const uint8_t* bytes);
    SefoBytes_(const SefoBytes_& other);
    SefoBytes_& operator=(const SefoBytes_& other);
    virtual ~SefoBytes_();

    const uint8_t* array() const { return _array; }
    uint64_t length() const { return _length; }

private:
    void _assign(uint64_t length, const uint8_t* bytes);
    void _release();

    uint8_t* _array;
    uint64_t _length;
};

}  // namespace sefo::lang
