#pragma once
// Filters over the ends of a local socket pair, for the framing tests:
// what a writer puts on the wire, and a reader over given raw bytes that end
// with the stream.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace zyrptest {

using Bytes = std::vector<uint8_t>;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;

inline std::unique_ptr<ZyrpMessageIOFilter> filterOver(int fd) {
    return std::unique_ptr<ZyrpMessageIOFilter>(
        ZyrpMessageIOFilter::createSocketIOFilter(new _zyr::transport::ZyrtSocketUtil(fd)));
}

// The bytes that write puts through a filter, flushed.
inline Bytes written(const std::function<void(ZyrpMessageIOFilter*)>& write) {
    zyrttest::SocketPair pair;
    {
        auto io = filterOver(pair.client);
        write(io.get());
        io->getTxCtrlEndPointUtil()->s_flush();
    }
    Bytes out;
    uint8_t chunk[4096];
    for (ssize_t n; (n = ::recv(pair.server, chunk, sizeof chunk, 0)) > 0;) out.insert(out.end(), chunk, chunk + n);
    return out;
}

// A filter that reads bytes, then the end of the stream.
class Reading {
public:
    explicit Reading(const Bytes& bytes) {
        zyrttest::SocketPair pair;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::send(pair.client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send");
            done += static_cast<size_t>(n);
        }
        ::close(pair.client);
        _io = filterOver(pair.server);
        pair.server = -1;
    }
    ZyrpMessageIOFilter* io() const { return _io.get(); }

private:
    std::unique_ptr<ZyrpMessageIOFilter> _io;
};

// The message in bytes as the receiving side reads it: the header first,
// then a NOP or SIGNAL made around it; null at a clean end of the stream.
// limit, when not 0, is the filter's message length limit.
inline std::unique_ptr<_zyr::proto::msg::ZyrpMessage> receive(const Bytes& bytes, uint32_t limit = 0) {
    using namespace _zyr::proto::msg;
    Reading r(bytes);
    if (limit != 0) r.io()->setMessageLengthLimit(limit);
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    if (end) return nullptr;
    if (header->isNop()) {
        std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(header.release()));
        nop->s_recv(r.io());
        return nop;
    }
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(header.get()));
    header.release();
    signal->s_recv(r.io());
    return signal;
}

}  // namespace zyrptest
