#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 7: a measuring run without file I/O: the number of files and their
// length (16 bytes) and, in the longer form (24 bytes), how the data are
// produced (0x80 special devices, 0x40 the zero device, 0x20 the zero
// device through a memory mapping) and for how many seconds to measure.
// Setting flags or a time switches to the longer form; nothing switches
// back.
class ZyrpStructNoApplicationIOExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 7;
    static constexpr uint16_t SHORT_LEN_ = 16;
    static constexpr uint16_t LONG_LEN_ = 24;

    explicit ZyrpStructNoApplicationIOExtensionBody(bool extended = false) : _extended(extended) {
        _set_mean_length(_mean_length());
    }

    void setFilesAndLength(uint32_t numberOfFiles, uint64_t fileLength) {
        _numberOfFiles = numberOfFiles;
        _fileLength = fileLength;
    }
    uint32_t getNumberOfFiles() const { return _numberOfFiles; }
    uint64_t getFileLength() const { return _fileLength; }
    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f);
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void setTimeToMeasure(uint32_t seconds);
    uint32_t getTimeToMeasure() const { return _timeToMeasure; }
    bool isExtended() const { return _extended; }

    uint16_t _mean_length() const override { return _extended ? LONG_LEN_ : SHORT_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A body of another length than 16 or 24 bytes is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    bool _extended;
    uint32_t _numberOfFiles = 0;
    uint64_t _fileLength = 0;
    ZyrpStructFlags<uint8_t> _flags;
    uint32_t _timeToMeasure = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
