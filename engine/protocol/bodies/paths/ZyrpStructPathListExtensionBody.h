#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPath.h"

namespace _zyr::proto::msg::_struct::body {

// The layout of the source and destination list bodies: flags (0x01 path
// records follow, 0x80 the list is complete), three reserved bytes, then the
// records, each but the last flagged as followed by another.
class ZyrpStructPathListExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t BODY_HEAD_SIZE_ = 4;
    static constexpr uint8_t FLAGS_PATHS_ = 0x01;
    static constexpr uint8_t FLAGS_COMPLETE_ = 0x80;

    // Appends a copy; a path that would overfill the body is
    // ZyrpStructException and the list stays as it was. The new count.
    uint16_t addPath(uint16_t length, const void* bytes);
    uint16_t getNumberOfPaths() const { return static_cast<uint16_t>(_paths.size()); }
    // An index beyond the list: ZyrpStructException.
    uint16_t getPathLength(uint16_t index) const;
    // An index beyond the list: std::out_of_range.
    const uint8_t* getPathPtr(uint16_t index) const { return _paths.at(index)->getPathPtr(); }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(_records_length()); }
    // Links the records and sets flag 0x01 when there are any.
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;
    void _destructPaths() { _paths.clear(); }

protected:
    // overflowText, when given, is the refusal of a path that does not fit.
    ZyrpStructPathListExtensionBody(const char* clazz, const char* overflowText)
        : _clazz(clazz), _overflowText(overflowText) {}

private:
    size_t _records_length() const;

    const char* _clazz;
    const char* _overflowText;

    std::vector<std::unique_ptr<ZyrpStructPath>> _paths;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
