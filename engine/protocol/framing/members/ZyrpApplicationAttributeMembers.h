#pragma once
// The application attributes (code 25) of a message, a list with a current
// element: the setters fill the current attribute, made on first use;
// fixApplicationAttribute lists it and sizes the message again; the
// iterator makes a listed one current for the getters, which give 0 or
// false without one. An attribute set but never fixed is not sent.

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/handshake/ZyrpStructApplicationAttributeExtensionBody.h"

namespace _zyr::proto::msg {

class ZyrpMessage;
template <class Base>
class ZyrpBodyChainMessageOn;
using ZyrpBodyChainMessage = ZyrpBodyChainMessageOn<ZyrpMessage>;

class ZyrpApplicationAttributeMembers {
public:
    using ApplicationAttribute = _struct::body::ZyrpStructApplicationAttributeExtensionBody;

    bool hasApplicationAttribute() const { return !_attributes.empty(); }
    void fixApplicationAttribute();
    void resetApplicationAttributeIterator() { _attributes.reset(); }
    bool hasNextApplicationAttribute() const { return _attributes.hasNext(); }
    // Past the end: ZyrpMessageException.
    void nextApplicationAttribute();
    size_t getNumberOfApplicationAttributes() const { return _attributes.size(); }
    // The attribute being built or the current one of the iteration, made on
    // first use.
    ApplicationAttribute& applicationAttribute() { return _attributes.building(_clazz, __LINE__); }
    void setApplicationAttributeId(uint8_t id) { applicationAttribute().setId(id); }
    uint8_t getApplicationAttributeId() const { return _attr() ? _attr()->getId() : 0; }
    bool isApplicationAttributeType(uint8_t t) const { return _attr() && _attr()->isType(t); }

    // The typed values of the current attribute; with one of another type
    // the attribute refuses.
    void setApplicationAttributeStringBytes(uint16_t length, const void* bytes) {
        applicationAttribute().setStringBytes(length, bytes);
    }
    uint16_t getApplicationAttributeStringBytesLength() const { return _attr() ? _attr()->getStringBytesLength() : 0; }
    const uint8_t* getApplicationAttributeStringBytesPtr() const {
        return _attr() ? _attr()->getStringBytesPtr() : nullptr;
    }
    void setApplicationAttributeUint8(uint8_t v) { applicationAttribute().setUint8(v); }
    uint8_t getApplicationAttributeUint8() const { return _attr() ? _attr()->getUint8() : 0; }
    void setApplicationAttributeUint16(uint16_t v) { applicationAttribute().setUint16(v); }
    uint16_t getApplicationAttributeUint16() const { return _attr() ? _attr()->getUint16() : 0; }
    void setApplicationAttributeUint32(uint32_t v) { applicationAttribute().setUint32(v); }
    uint32_t getApplicationAttributeUint32() const { return _attr() ? _attr()->getUint32() : 0; }
    void setApplicationAttributeUint64(uint64_t v) { applicationAttribute().setUint64(v); }
    uint64_t getApplicationAttributeUint64() const { return _attr() ? _attr()->getUint64() : 0; }
    void setApplicationAttributeDouble(double v) { applicationAttribute().setDouble(v); }
    double getApplicationAttributeDouble() const { return _attr() ? _attr()->getDouble() : 0; }
    void setApplicationAttributeFloat(float v) { applicationAttribute().setFloat(v); }
    float getApplicationAttributeFloat() const { return _attr() ? _attr()->getFloat() : 0; }

protected:
    ZyrpApplicationAttributeMembers(ZyrpBodyChainMessage* owner, const char* clazz) : _owner(owner), _clazz(clazz) {}

    _struct::body::ZyrpStructBuildList<ApplicationAttribute> _attributes;

private:
    const ApplicationAttribute* _attr() const { return _attributes.current(); }

    ZyrpBodyChainMessage* _owner;
    const char* _clazz;
};

}  // namespace _zyr::proto::msg
