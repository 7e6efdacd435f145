// Reads outside bytes as the messages a peer sends after the handshake,
// through a message endpoint over a local socket pair, until the
// stream ends or a message is refused. Malformed input must end in a
// transport or protocol exception; a crash, a hang, a leak or a huge
// allocation is a finding.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;
using _zyr::transport::ZyrtTxCtrlEndPoint;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input is written before it is read: keep within what the
    // socket buffers take.
    if (size > 65536) return 0;
    try {
        zyrttest::SocketPair pair;
        if (size > 0 && ::send(pair.server, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) return 0;
        ::shutdown(pair.server, SHUT_WR);
        std::unique_ptr<ZyrtTxCtrlEndPoint> endpoint(ZyrtTxCtrlEndPoint::createWithSocket(pair.client));
        using K = _zyr::transport::ZyrtMessageKind;
        // Whatever came is released with the value.
        while (!endpoint->receiveNextMessage(K::SIGNAL | K::NOP | K::COMPRESSED | K::SECURE).ended) {}
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
