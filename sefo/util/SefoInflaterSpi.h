#pragma once
// The service layer of the inflater: forwards every operation to the zlib
// implementation it owns.
#include <cstdint>

#include "sefo/util/SefoZLibInflater.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {

class SefoInflaterSpi {
public:
    static SefoInflaterSpi* createInstance(unsigned long bufferSize);

    // Takes ownership of the inner stream.
    explicit SefoInflaterSpi(zlib::SefoZLibInflater* impl) : _impl(impl) {}
    virtual ~SefoInflaterSpi();
    SefoInflaterSpi(const SefoInflaterSpi&) = delete;
    SefoInflaterSpi& operator=(const SefoInflaterSpi&) = delete;

    void setInput(const unsigned char* input, unsigned long length);
    unsigned long inflate(unsigned char* output, unsigned long length);
    bool needsInput() const;
    bool finished() const;
    bool needsDictionary() const;
    void setDictionary(const unsigned char* dictionary, unsigned long length);
    void reset();
    void end();
    uint32_t getRemaining() const;
    uint32_t getAdler() const;
    uint64_t getBytesRead() const;
    uint64_t getBytesWritten() const;

private:
    zlib::SefoZLibInflater& _checked() const;

    zlib::SefoZLibInflater* _impl;
};

}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo
