#pragma once
// The owned input and output buffers of one zlib stream, and the cursor over
// the output that the last zlib step produced, which is handed out in pieces
// of the caller's size. A step may instead write straight into a caller's
// buffer that holds at least a whole output buffer, which saves copying it
// out. The deflater and the inflater each hold one.
#include <cstdint>
#include <zlib.h>

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

class SefoZLibStreamBuffers {
public:
    // Both buffers get bufferSize bytes, zero-filled; clazz names the owner
    // in the exceptions raised here.
    SefoZLibStreamBuffers(const char* clazz, unsigned long bufferSize);
    ~SefoZLibStreamBuffers();
    SefoZLibStreamBuffers(const SefoZLibStreamBuffers&) = delete;
    SefoZLibStreamBuffers& operator=(const SefoZLibStreamBuffers&) = delete;

    // Copies the input into the input buffer, points the stream at it and
    // forgets any output still waiting. Only the bytes given and the bytes a
    // step produced are ever read, so neither buffer is cleared in between.
    void load(z_stream& stream, const unsigned char* input, unsigned long length);
    // Gives the stream the output for one step: output itself when it is
    // given and holds at least the whole output buffer, else the output buffer.
    void beginStep(z_stream& stream, unsigned char* output = nullptr, unsigned long length = 0);
    // Takes what the step wrote as the output to hand out; returns its size.
    // What went straight into the caller's buffer waits for nothing.
    uint64_t endStep(const z_stream& stream);
    // The bytes the last step wrote straight into the caller's buffer.
    uint64_t writtenDirectly() const { return _direct ? _produced : 0; }
    // Copies up to length waiting bytes to output; returns how many.
    unsigned long handOut(unsigned char* output, unsigned long length);
    void clearOutput();

    bool stepped() const { return _nextOutput != nullptr; }
    uint64_t waiting() const { return _produced - _handedOut; }

private:
    const char* _clazz;
    unsigned char* _inputBuffer = nullptr;
    uint64_t _inputCapacity = 0;
    unsigned char* _outputBuffer = nullptr;
    uint64_t _outputCapacity = 0;
    unsigned char* _nextOutput = nullptr;
    uint64_t _handedOut = 0;
    uint64_t _produced = 0;
    uint64_t _stepCapacity = 0;
    bool _direct = false;
};

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo
