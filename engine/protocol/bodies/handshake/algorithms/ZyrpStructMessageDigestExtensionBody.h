#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/ZyrpStructIdList.h"

namespace _zyr::proto::msg::_struct::body {

// Code 14: the message digests a side offers, in order of preference. The
// class-level operations read what a digest id means.
class ZyrpStructMessageDigestExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 14;
    static constexpr uint8_t SUPPORTED_[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

    uint16_t addAlgorithm(uint8_t id) { return _ids.add(id); }
    uint16_t getNumberOfAlgorithms() const { return _ids.count(); }
    uint8_t getAlgorithm(uint16_t index) const;

    static bool isUndefined(uint8_t id) { return id == 0; }
    static bool isDefined(uint8_t id) { return id != 0; }
    static bool isHashAlgorithm(uint8_t id) { return id >= 2; }
    static bool isSafeCryptographic(uint8_t id) { return (id >= 4 && id <= 11) || (id >= 13 && id <= 15); }
    static bool supportedAlgorithm(uint8_t id) { return id >= 2 && id <= 21; }
    // The digest's length; 0 and ids above 21 are ZyrpStructException.
    static uint16_t lengthInBits(uint8_t id);

    uint16_t _mean_length() const override { return static_cast<uint16_t>(6 + _ids.count()); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructIdList _ids;
};

}  // namespace _zyr::proto::msg::_struct::body
