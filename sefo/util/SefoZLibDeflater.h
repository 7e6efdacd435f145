#pragma once
// The zlib half of the deflater: holds the zlib stream and every piece of
// state. Input is copied into an owned buffer; each zlib step fills the owned
// output buffer, which deflate() then hands out in pieces of the caller's size.
#include <cstdint>
#include <zlib.h>

#include "sefo/util/SefoZLibStreamBuffers.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

class SefoZLibDeflater {
public:
    // Level -1 (zlib default) or 0 to 9; bufferSize is the size of both
    // owned buffers and the most input one setInput() accepts.
    static SefoZLibDeflater* createInstance(int level, unsigned long bufferSize);

    SefoZLibDeflater(int level, unsigned long bufferSize);
    virtual ~SefoZLibDeflater();
    SefoZLibDeflater(const SefoZLibDeflater&) = delete;
    SefoZLibDeflater& operator=(const SefoZLibDeflater&) = delete;

    void setInput(const unsigned char* input, unsigned long length);
    unsigned long deflate(unsigned char* output, unsigned long length);
    bool needsInput() const;
    void finish();
    bool finished() const { return _finished; }
    void reset();
    void end();
    void setDictionary(const unsigned char* dictionary, unsigned long length);
    void setLevel(int level);
    void setStrategy(int strategy);
    uint32_t getAdler() const { return static_cast<uint32_t>(_stream.adler); }
    uint64_t getBytesRead() const { return _bytesRead; }
    uint64_t getBytesWritten() const { return _bytesWritten; }

private:
    void _step();
    void _applyParams();
    [[noreturn]] void _internalError(int line) const;

    z_stream _stream;
    SefoZLibStreamBuffers _buffers;
    int32_t _level;
    int32_t _strategy = Z_DEFAULT_STRATEGY;
    int32_t _flushMode = Z_NO_FLUSH;
    bool _finishing = false;
    bool _streamEnd = false;
    bool _finished = false;
    bool _ended = false;
    bool _deflated = false;
    uint64_t _bytesRead = 0;
    uint64_t _bytesWritten = 0;
    // The level and strategy the running zlib stream uses.
    int32_t _appliedLevel;
    int32_t _appliedStrategy = Z_DEFAULT_STRATEGY;
};

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo
