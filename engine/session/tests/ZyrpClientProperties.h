#pragma once
// The requesting side's properties that the session tests, the fuzz target
// and the benchmarks start from: UTF-8, SHA-256, AES-CTR then plain with
// the usual block-cipher flags, and the user alice.
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"

namespace zyrsesstest {

constexpr uint8_t CLIENT_DIGEST_SHA256 = 7;
constexpr uint8_t CLIENT_CIPHER_AES_CTR = 0x25;
constexpr uint8_t CLIENT_CIPHER_PLAIN = 1;

// Owned by the caller until a session handler takes it.
inline _zyr::proto::ZyrpSessionProperties* clientProperties(const char* host) {
    auto* props = _zyr::proto::ZyrpSessionProperties::createInstance(1);
    props->setRemoteHostname(host);
    props->addCharacterTransferEncoding(65001);
    props->addMessageDigestAlgorithm(CLIENT_DIGEST_SHA256);
    props->addBlockCipherTransformation(CLIENT_CIPHER_AES_CTR);
    props->addBlockCipherTransformation(CLIENT_CIPHER_PLAIN);
    props->setBlockCipherFlagsToNotify(0xC0);
    props->setUsername("alice");
    props->setUsernameBytes(new _zyr::proto::ZyrpString(5, reinterpret_cast<const uint8_t*>("alice")));
    return props;
}

}  // namespace zyrsesstest
