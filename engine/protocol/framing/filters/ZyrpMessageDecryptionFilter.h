#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"
#include "engine/protocol/framing/ZyrpEnvelopeReader.h"
#include "engine/protocol/framing/filters/ZyrpMessageCipherSuite.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::_rt {
class ZyrException;
}
namespace _zyr::proto::msg {
class ZyrpSecureMessage;
}

namespace _zyr::proto::msg::filter {

// The back-end of a decryption I/O filter: setEncrypted decrypts one
// received SECURE message and checks its MAC (or GCM tag) and its sequence
// number, which must be exactly the next of this direction; the reads of
// the inner message are then served from the plaintext, which the inner
// message must use exactly. The plaintext lies in a pooled block that the
// inner message may take over with its last bytes (s_recv_in_place): a
// DATA CHUNK's payload is then decrypted once, straight where the consumer
// reads it. Each envelope read off the wire is decrypted in place, in its
// own block. A decrypted handshake message (WELCOME, HELLO, REQUEST,
// RESPONSE: the authentication tokens among them) is wiped before its block
// is used again or goes back to the pool; other messages are not, so the
// transfer path pays nothing.
//
// With a separate MAC every failure of the ciphertext (CBC padding, a
// length that is no whole number of blocks) and every MAC mismatch end in
// the same "MAC in secure message is invalid.", after the MAC has been
// computed; MACs are compared in constant time.
class ZyrpMessageDecryptionFilter : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // The arguments of the peer's encryption filter.
    ZyrpMessageDecryptionFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength, uint8_t digestId,
                                bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength);
    ~ZyrpMessageDecryptionFilter() override;

    // The message must outlive the reads of its inner message.
    void setEncrypted(ZyrpSecureMessage* secure);

    size_t s_recv(void* data, size_t length, int flags);
    // Exactly the rest of the plaintext (length bytes, at least one): hands
    // its block over in block and returns where those bytes stand in it.
    // Null, nothing read, for any other length.
    const uint8_t* s_recv_in_place(size_t length, ZyrpPooledBytes& block);
    void msg_header_start(ZyrpMessageHeader* header);
    void msg_header_end(bool endOfStream);
    void msg_header_end(const _zyr::_rt::ZyrException& failure);
    void msg_payload_start(ZyrpMessage* message);
    void msg_payload_end();
    void msg_payload_end(const _zyr::_rt::ZyrException& failure);

    const std::string& getCipherAlgorithm() const { return _suite.getCipherAlgorithm(); }
    bool hasMac() const { return _suite.hasMac(); }
    std::string getMacAlgorithm() const { return _suite.getMacAlgorithm(); }
    // The number the next message must carry.
    uint32_t getExpectedSequence() const { return _expected; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    struct Plaintext {
        const uint8_t* data;
        size_t length;
    };
    Plaintext _decrypt(const uint8_t* ciphertext, size_t length, uint32_t sequence, uint8_t type, ZyrpPooledBytes held);
    void _wipePlaintext() noexcept;

    ZyrpMessageCipherSuite _suite;
    uint32_t _expected = 0;
    uint32_t _last = 0xFFFFFFFF;
    ZyrpPooledBytes _plaintext;
    // What the last decryption of a handshake message wrote in the
    // plaintext block: at most as many bytes as its ciphertext, failed
    // decryptions included; length 0 for other messages.
    uint8_t* _written = nullptr;
    size_t _writtenLength = 0;
    ZyrpMallocBytes _calculatedMac;
    ZyrpEnvelopeReader _reader;
};

}  // namespace _zyr::proto::msg::filter
