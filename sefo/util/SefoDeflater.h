#pragma once
// Pull-style zlib compression (RFC 1950 format, 32 KiB window). setInput()
// copies a piece of input in; deflate() pulls compressed bytes into the
// caller's buffer; finish() marks the current input as the last. A message:
//   reset(); for each piece: setInput(), then deflate() while !needsInput();
//   for the last piece: setInput(), finish(), deflate() until needsInput()
//   and finished().
#include <cstdint>

#include "sefo/util/SefoDeflaterSpi.h"

namespace sefo {
namespace util {
namespace zip {

class SefoDeflater {
public:
    static SefoDeflater* createInstance(int level, unsigned long bufferSize);

    // Takes ownership of the inner stream.
    explicit SefoDeflater(_spi::SefoDeflaterSpi* impl) : _impl(impl) {}
    virtual ~SefoDeflater();
    SefoDeflater(const SefoDeflater&) = delete;
    SefoDeflater& operator=(const SefoDeflater&) = delete;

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
    _spi::SefoDeflaterSpi& _checked() const;

    _spi::SefoDeflaterSpi* _impl;
};

}  // namespace zip
}  // namespace util
}  // namespace sefo
