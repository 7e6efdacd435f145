#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// The signature block inside a credential: the algorithm, the signed
// message and the signature. 8 bytes of fields, then the two byte strings;
// no head and no padding of its own.
class ZyrpStructDigitalSignature {
public:
    virtual ~ZyrpStructDigitalSignature() = default;

    void setAlgorithm(uint8_t a) { _algorithm = a; }
    uint8_t getAlgorithm() const { return _algorithm; }
    // A non-zero length without bytes is refused with ZyrpStructException.
    void setMessage(uint16_t length, const void* bytes);
    void setSignature(uint16_t length, const void* bytes);
    uint16_t getMessageLength() const { return _message.length(); }
    const uint8_t* getMessagePtr() const { return _message.ptr(); }
    uint16_t getSignatureLength() const { return _signature.length(); }
    const uint8_t* getSignaturePtr() const { return _signature.ptr(); }

    uint32_t _length() const { return 8u + _message.length() + _signature.length(); }
    void s_send(ZyrpStructFieldWriter& out);
    // Takes its fields from the credential's block, pointing into it.
    void s_recv(ZyrpStructFieldReader& in);

private:
    uint8_t _algorithm = 0;
    ZyrpStructBytes _message;
    ZyrpStructBytes _signature;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
