#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPath.h"

namespace _zyr::proto::msg::_struct::body {

// Code 5: one destination path record, padded.
class ZyrpStructDestinationExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 5;

    // Replaces the path; one too long for a body is ZyrpStructException.
    void setPath(uint16_t length, const void* bytes);
    uint16_t getPathLength() const { return _path.getPathLength(); }
    const uint8_t* getPathPtr() const { return _path.getPathPtr(); }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(HEAD_BYTES_ + _path._length()); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructPath _path;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
