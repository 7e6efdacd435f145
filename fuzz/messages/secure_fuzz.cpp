// Reads outside bytes as one SECURE message from a peer, over a local socket
// pair, then decrypts and checks it through a decryption filter with a
// fixed key and reads the message it carries. The first byte picks the
// suite: odd is AES-128-GCM, even AES-128-CBC with HMAC-SHA-256; the message
// follows it. Malformed input must end in a transport or protocol
// exception; a crash, a hang or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

using _zyr::proto::msg::ZyrpSecureMessage;

namespace {
// The key is bytes 0, 1, ..., 15; the additional data 8 bytes 0xA0, 0xA1, ...
const uint8_t KEY[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint8_t AAD[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr uint8_t AES_128_CBC = 0x02;
constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t SHA_256 = 7;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > zyrfuzz::MOST_INPUT + 1) return 0;
    try {
        const uint8_t cipher = (data[0] & 1) != 0 ? AES_128_GCM : AES_128_CBC;
        auto secure = zyrfuzz::receive<ZyrpSecureMessage>(data + 1, size - 1, nullptr);
        if (!secure) return 0;
        std::unique_ptr<zyrfuzz::ZyrpMessageIOFilter> in(zyrfuzz::ZyrpMessageIOFilter::createDecryptionIOFilter(
            cipher, KEY, sizeof KEY, SHA_256, false, AAD, sizeof AAD));
        in->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        in->getDecryptionFilter()->setEncrypted(secure.get());
        zyrfuzz::readCarried(in.get());
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
