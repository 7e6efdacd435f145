#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transfer/ZyrdtProperties.h"

namespace _zyr::driver::transfer::initiator {

// The sending side's option snapshot: the shared options and what only the
// sending side needs (its sources with one cursor, the buffer size, the
// largest file it sends, the compression and whether chunks bypass the
// supplier). The sending-side manager fills it once in its set-up.
class ZyrdtiProperties : public ZyrdtProperties {
public:
    ZyrdtiProperties() = default;
    ~ZyrdtiProperties() override;

    // The shared set-up first (its exceptions pass through), then the
    // sending side's fields in order; a negotiated compressor other than
    // deflate throws VuriException (reason 0) before the sources are read.
    void setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter);

    // One cursor over the sources; callers reset it before walking them and
    // ask hasNextSource before each nextSource, which past the end throws
    // SefoIllegalStateException.
    void resetSourceIterator() { _nextSource = 0; }
    bool hasNextSource() const { return _nextSource < _sources.size(); }
    const std::string& nextSource();

    bool isSourceSupplyFinished() const { return _sourceSupplyFinished; }
    bool isSourceAppendable() const { return _sourceAppendable; }
    bool isNoSessionIO() const { return _noSessionIO; }
    // 0 leaves the choice to the manager.
    uint64_t getBufferSize() const { return _bufferSize; }
    // -1 for no limit.
    int64_t getMaximumFileSize() const { return _maximumFileSize; }
    bool useCompressor() const { return _useCompressor; }
    // -1 for the library's default level.
    int32_t getCompressorLevel() const { return _compressorLevel; }
    bool isSkipSupplier() const { return _skipSupplier; }
    uint32_t getMaximumNumberOfFileRequestsOnce() const { return getMaximumNumberOfFilesOnce(); }

private:
    static constexpr size_t NO_POSITION = static_cast<size_t>(-1);

    size_t _nextSource = NO_POSITION;
    std::vector<std::string> _sources;
    bool _sourceSupplyFinished = false;
    bool _sourceAppendable = false;
    bool _noSessionIO = false;
    uint64_t _bufferSize = 0;
    int64_t _maximumFileSize = -1;
    bool _useCompressor = false;
    int32_t _compressorLevel = -1;
    bool _skipSupplier = false;
};

}  // namespace _zyr::driver::transfer::initiator
