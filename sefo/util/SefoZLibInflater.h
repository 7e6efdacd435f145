#pragma once
// The zlib half of the inflater: holds the zlib stream and every piece of
// state. Input is copied into an owned buffer; each zlib step fills the owned
// output buffer, which inflate() then hands out in pieces of the caller's size,
// or, for a caller's buffer at least as large, fills that buffer directly.
// Corrupt input ends in SefoDataFormatException, never in an over-read.
#include <cstdint>
#include <zlib.h>

#include "sefo/util/SefoZLibStreamBuffers.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

class SefoZLibInflater {
public:
    static SefoZLibInflater* createInstance(unsigned long bufferSize);

    explicit SefoZLibInflater(unsigned long bufferSize);
    virtual ~SefoZLibInflater();
    SefoZLibInflater(const SefoZLibInflater&) = delete;
    SefoZLibInflater& operator=(const SefoZLibInflater&) = delete;

    void setInput(const unsigned char* input, unsigned long length);
    unsigned long inflate(unsigned char* output, unsigned long length);
    bool needsInput() const;
    bool finished() const { return _finished; }
    bool needsDictionary() const { return _needsDictionary; }
    void setDictionary(const unsigned char* dictionary, unsigned long length);
    void reset();
    void end();
    uint32_t getAdler() const { return static_cast<uint32_t>(_stream.adler); }
    uint32_t getRemaining() const { return _stream.next_in ? static_cast<uint32_t>(_stream.avail_in) : 0; }
    uint64_t getBytesRead() const { return _bytesRead; }
    uint64_t getBytesWritten() const { return _bytesWritten; }

private:
    // One zlib step into output or the owned buffer (see beginStep); false
    // when the stream stopped for a preset dictionary.
    bool _step(unsigned char* output, unsigned long length);
    [[noreturn]] void _internalError(int line) const;

    z_stream _stream;
    SefoZLibStreamBuffers _buffers;
    bool _streamEnd = false;
    bool _finished = false;
    bool _ended = false;
    bool _needsDictionary = false;
    uint64_t _bytesRead = 0;
    uint64_t _bytesWritten = 0;
};

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo
