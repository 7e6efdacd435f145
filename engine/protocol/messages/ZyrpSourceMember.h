#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/paths/ZyrpStructSourceExtensionBody.h"

namespace _zyr::proto::msg {

// The source body (code 6) of REQUEST and RESPONSE. addSourcePath and
// getSourcePathLength pass the body's refusal on as ZyrpMessageException.
class ZyrpSourceMember {
public:
    using Source = _struct::body::ZyrpStructSourceExtensionBody;

    bool hasSource() const { return _source != nullptr; }
    bool hasSourceFlags(uint8_t f) const { return _source && _source->hasFlags(f); }
    void setSourceFlags(uint8_t f);
    // Without a body: nothing.
    void clearSourceFlags(uint8_t f) {
        if (_source) _source->clearFlags(f);
    }
    uint16_t addSourcePath(uint16_t length, const void* bytes);
    uint16_t getNumberOfSourcePaths() const { return _source ? _source->getNumberOfPaths() : 0; }
    uint16_t getSourcePathLength(uint16_t index) const;
    const uint8_t* getSourcePathPtr(uint16_t index) const { return _source ? _source->getPathPtr(index) : nullptr; }
    void clearSource() { _source.reset(); }

protected:
    explicit ZyrpSourceMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<Source> _source;

private:
    const char* _clazz;
};

}  // namespace _zyr::proto::msg
