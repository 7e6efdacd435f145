#pragma once
// Pull-style zlib decompression (RFC 1950 format). setInput() copies a
// piece of compressed input in; inflate() pulls plain bytes into the
// caller's buffer until finished() or needsInput(). A return of 0 with
// needsDictionary() means the stream wants a preset dictionary. Corrupt
// input throws SefoDataFormatException; bytes after the end of the stream
// stay unconsumed (getRemaining()).
#include <cstdint>

#include "sefo/util/SefoInflaterSpi.h"

namespace sefo {
namespace util {
namespace zip {

class SefoInflater {
public:
    static SefoInflater* createInstance(unsigned long bufferSize);

    // Takes ownership of the inner stream.
    explicit SefoInflater(_spi::SefoInflaterSpi* impl) : _impl(impl) {}
    virtual ~SefoInflater();
    SefoInflater(const SefoInflater&) = delete;
    SefoInflater& operator=(const SefoInflater&) = delete;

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
    _spi::SefoInflaterSpi& _checked() const;

    _spi::SefoInflaterSpi* _impl;
};

}  // namespace zip
}  // namespace util
}  // namespace sefo
