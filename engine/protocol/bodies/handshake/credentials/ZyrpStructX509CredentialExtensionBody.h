#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructDigitalSignature.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 18: one encoded X.509 certificate and, with flag 0x01, the digital
// signature block behind it.
class ZyrpStructX509CredentialExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 18;
    static constexpr uint8_t FLAGS_SIGNATURE_ = 0x01;

    // A non-zero length without bytes is refused with ZyrpStructException.
    void setEncoded(uint16_t length, const void* bytes);
    uint16_t getEncodedLength() const { return _encoded.length(); }
    const uint8_t* getEncodedPtr() const { return _encoded.ptr(); }

    void setDigitalSignature(uint8_t algorithm, uint16_t messageLength, const void* message, uint16_t signatureLength,
                             const void* signature);
    bool hasDigitalSignature() const { return _signature != nullptr; }
    uint8_t getDigitalSignatureAlgorithm() const { return _signature ? _signature->getAlgorithm() : 0; }
    uint16_t getDigitalSignatureMessageLength() const { return _signature ? _signature->getMessageLength() : 0; }
    const uint8_t* getDigitalSignatureMessagePtr() const { return _signature ? _signature->getMessagePtr() : nullptr; }
    uint16_t getDigitalSignatureSignatureLength() const { return _signature ? _signature->getSignatureLength() : 0; }
    const uint8_t* getDigitalSignatureSignaturePtr() const {
        return _signature ? _signature->getSignaturePtr() : nullptr;
    }
    void clearDigitalSignature();

    uint16_t _mean_length() const override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructBytes _encoded;
    std::unique_ptr<ZyrpStructDigitalSignature> _signature;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
