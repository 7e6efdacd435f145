// Reads outside bytes as one COMPRESSED message from a peer, over a local
// socket pair, then inflates it through a decompression filter that
// takes no more than 1 MiB and reads the message it carries. Malformed input
// must end in a transport or protocol exception; a crash, a hang or a huge
// allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

using _zyr::proto::msg::ZyrpCompressedMessage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    try {
        auto compressed = zyrfuzz::receive<ZyrpCompressedMessage>(data, size, nullptr);
        if (!compressed) return 0;
        std::unique_ptr<zyrfuzz::ZyrpMessageIOFilter> in(zyrfuzz::ZyrpMessageIOFilter::createDecompressionIOFilter());
        in->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        in->getDecompressionFilter()->setCompressed(compressed.get());
        zyrfuzz::readCarried(in.get());
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
