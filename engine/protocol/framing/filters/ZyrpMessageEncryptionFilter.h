#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"
#include "engine/protocol/framing/filters/ZyrpIVReserve.h"
#include "engine/protocol/framing/filters/ZyrpMessageCipherSuite.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::_rt {
class ZyrException;
}
namespace _zyr::proto::msg {
class ZyrpSecureMessage;
}

namespace _zyr::proto::msg::filter {

// The back-end of an encryption I/O filter: a plain or COMPRESSED message
// written through it becomes a SECURE message with a fresh random IV (from
// the CSPRNG, drawn in batches by ZyrpIVReserve), the ciphertext of the
// message's whole serialisation and, unless the cipher authenticates by
// itself, a MAC. Messages are numbered 0, 1, 2, ... Each
// piece written goes through the cipher and the MAC straight into the
// envelope's buffer, which is sized once from the declared message length;
// a message that writes more than it declared is refused.
class ZyrpMessageEncryptionFilter : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // An unknown cipher id or a key shorter than the cipher's throws
    // SefoIllegalArgumentException; noDataIntegrity with CBC or CTR logs a
    // warning and sends no MAC.
    ZyrpMessageEncryptionFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength, uint8_t digestId,
                                bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength);
    ~ZyrpMessageEncryptionFilter() override;

    void s_send(const void* data, size_t length, int flags);
    void msg_header_start(ZyrpMessageHeader* header);
    void msg_header_end(bool endOfStream);
    void msg_header_end(const _zyr::_rt::ZyrException& failure);
    void msg_payload_start(ZyrpMessage* message);
    void msg_payload_end();
    void msg_payload_end(const _zyr::_rt::ZyrException& failure);

    // The finished SECURE message, owned by the caller; null when none.
    ZyrpSecureMessage* takeEncrypted();
    // The next message written through the filter goes straight to out, a
    // transport's filter, as the bytes of the SECURE message takeEncrypted
    // would give, written through out: its headers and IV as it starts, its
    // ciphertext where out lends room (s_reserve) into that room, uncopied,
    // else through a small block of the filter's own; nothing is kept for
    // takeEncrypted. A failure on the way leaves out with part of the
    // message (the connection is then unusable).
    void sendNextTo(ZyrpMessageIOFilter* out) { _out = out; }

    const std::string& getCipherAlgorithm() const { return _suite.getCipherAlgorithm(); }
    bool hasMac() const { return _suite.hasMac(); }
    std::string getMacAlgorithm() const { return _suite.getMacAlgorithm(); }
    // The number the next message carries.
    uint32_t getSequence() const { return _sequence; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _discard();
    // In sendNextTo's message: the SECURE headers and the IV, as the
    // message starts.
    void _sendHead(const uint8_t* iv, size_t block);
    // The ciphertext of length bytes from data, to _out.
    void _sendEncrypted(const uint8_t* data, size_t length);
    // The end of sendNextTo's message: the cipher's last bytes and the MAC.
    void _sendEnd();

    ZyrpMessageCipherSuite _suite;
    ZyrpIVReserve _ivs;
    uint32_t _sequence = 0;
    ZyrpPooledBytes _encrypted;
    size_t _capacity = 0;
    size_t _written = 0;
    uint64_t _plaintextBytes = 0;
    uint32_t _declared = 0;
    uint8_t _plainType = 0;
    std::unique_ptr<ZyrpMessageHeader> _secureHeader;
    std::unique_ptr<ZyrpSecureMessage> _secure;
    // sendNextTo's filter while its message is written; null otherwise.
    ZyrpMessageIOFilter* _out = nullptr;
    // The encrypted data's length that the headers sent to _out declared.
    size_t _declaredEncrypted = 0;
};

}  // namespace _zyr::proto::msg::filter
