// Reads outside bytes as a chain of extension bodies, as a message reads
// the chain behind its fixed part: byte 0 chooses the bundles the chain
// opens with (none, or runs of file request, file response, file sync
// request, file sync response or slice bundles), byte 1 is the first code,
// the rest the bodies, read through the message I/O filter over a local
// socket pair, each within what the input has left. Malformed input must
// end in a transport or protocol exception; a crash, a hang, an over-read
// or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBundle.h"
#include "fuzz/BodyFactory.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using namespace _zyr::proto::msg::_struct::body;

// The bundle reader of the chosen kind and the code it opens with.
struct BundleKind {
    uint8_t code;
    zyrfuzz::BodyReader read;
};

constexpr BundleKind BUNDLES[] = {
    {0, nullptr},
    {ZyrpStructFileRequestExtensionBundle::CODE_, zyrfuzz::readOne<ZyrpStructFileRequestExtensionBundle>},
    {ZyrpStructFileResponseExtensionBundle::CODE_, zyrfuzz::readOne<ZyrpStructFileResponseExtensionBundle>},
    {ZyrpStructFileSyncRequestExtensionBundle::CODE_, zyrfuzz::readOne<ZyrpStructFileSyncRequestExtensionBundle>},
    {ZyrpStructFileSyncResponseExtensionBundle::CODE_, zyrfuzz::readOne<ZyrpStructFileSyncResponseExtensionBundle>},
    {ZyrpStructDataChunkSliceExtensionBundle::CODE_, zyrfuzz::readOne<ZyrpStructDataChunkSliceExtensionBundle>},
};

void readChain(const uint8_t* data, size_t size) {
    const BundleKind& bundle = BUNDLES[data[0] % (sizeof BUNDLES / sizeof BUNDLES[0])];
    zyrptest::Reading r(zyrptest::Bytes(data + 2, data + size));
    r.io()->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
    size_t left = size - 2;
    for (uint8_t code = data[1]; code != 0;) {
        zyrfuzz::BodyReader read = code == bundle.code ? bundle.read : zyrfuzz::bodyReader(code);
        // A code nothing carries ends the chain, as a message refuses it.
        if (read == nullptr) return;
        const zyrfuzz::BodyRead done = read(r.io(), left);
        if (done.count > left) throw std::logic_error("a body read past what it was given");
        left -= done.count;
        code = done.next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > zyrfuzz::MOST_INPUT) return 0;
    try {
        readChain(data, size);
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
