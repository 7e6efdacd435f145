#pragma once
// Filters over the ends of a loopback TCP connection, for the framing tests:
// what a writer puts on the wire, and a reader over given raw bytes that end
// with the stream.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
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
    zyrttest::LoopbackPair pair;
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
        zyrttest::LoopbackPair pair;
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

}  // namespace zyrptest
