#pragma once
// The service layer of the deflater: forwards every operation to the zlib
// implementation it owns.
#include <cstdint>

#include "sefo/util/SefoZLibDeflater.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {

class SefoDeflaterSpi {
public:
    static SefoDeflaterSpi* createInstance(int level, unsigned long bufferSize);

    // Takes ownership of the inner stream.
    explicit SefoDeflaterSpi(zlib::SefoZLibDeflater* impl) : _impl(impl) {}
    virtual ~SefoDeflaterSpi();
    SefoDeflaterSpi(const SefoDeflaterSpi&) = delete;
    SefoDeflaterSpi& operator=(const SefoDeflaterSpi&) = delete;

    unsigned long deflate(unsigned char* output, unsigned long length);
    void setInput(const unsigned char* input, unsigned long length);
    bool needsInput() const;
    void finish();
    bool finished() const;
    void reset();
    void end();
    void setDictionary(const unsigned char* dictionary, unsigned long length);
    void setLevel(int level);
    void setStrategy(int strategy);
    uint32_t getAdler() const;
    uint64_t getBytesRead() const;
    uint64_t getBytesWritten() const;

private:
    zlib::SefoZLibDeflater& _checked() const;

    zlib::SefoZLibDeflater* _impl;
};

}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo
