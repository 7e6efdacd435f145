#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The layout the challenge and the challenge response share: flags, a
// reserved byte, options, the lengths of two byte strings, then the strings
// one after the other. Received flags and options are ORed into the held
// ones; a string whose received length is 0 keeps its value.
class ZyrpStructChallengeForm : public ZyrpStructExtensionBody {
public:
    ~ZyrpStructChallengeForm() override = default;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    bool hasOptions(uint16_t o) const { return _options.has(o); }
    void setOptions(uint16_t o) { _options.set(o); }
    void clearOptions(uint16_t o) { _options.clear(o); }

    uint16_t _mean_length() const override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    explicit ZyrpStructChallengeForm(const char* clazz) : _clazz(clazz) {}

    const char* _clazz;
    ZyrpStructBytes _first;
    ZyrpStructBytes _second;

private:
    ZyrpStructFlags<uint8_t> _flags;
    ZyrpStructFlags<uint16_t> _options;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
