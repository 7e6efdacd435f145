// Moving 1 GiB over loopback TCP as messages with 64 KiB payloads between two
// message endpoints, one thread sending and one receiving, beside a raw
// send/recv copy of the same bytes in 64 KiB pieces. The message carrying
// the payload is a COMPRESSED envelope with 64 KiB of ready bytes: the
// endpoints frame and unframe it, nothing is deflated.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::msg::ZyrpCompressedMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::transport::ZyrtTxCtrlEndPoint;

constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;

void BM_EndpointMessages1GiB(benchmark::State& state) {
    std::vector<uint8_t> payload(PAYLOAD, 0x5a);
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
        std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
        sockets.server = -1;
        std::thread receiver([&] {
            for (size_t i = 0; i < MESSAGES; ++i) {
                ZyrpCompressedMessage* got = nullptr;
                bool ended = false;
                server->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, &got, nullptr, &ended);
                delete got;
            }
        });
        for (size_t i = 0; i < MESSAGES; ++i) {
            std::unique_ptr<ZyrpCompressedMessage> m(
                ZyrpCompressedMessage::createInstance(ZyrpMessageHeader::createInstance(true), nullptr));
            m->_set_compressed(PAYLOAD, payload.data());
            m->_fix2send();
            client->sendCompressed(m.get());
        }
        receiver.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_EndpointMessages1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RawSocket1GiB(benchmark::State& state) {
    std::vector<uint8_t> payload(PAYLOAD, 0x5a);
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::thread receiver([&] {
            std::vector<uint8_t> in(PAYLOAD);
            for (size_t done = 0; done < TOTAL;) {
                const ssize_t n = ::recv(sockets.server, in.data(), in.size(), 0);
                if (n <= 0) std::abort();
                done += static_cast<size_t>(n);
            }
        });
        for (size_t done = 0; done < TOTAL;) {
            const ssize_t n = ::send(sockets.client, payload.data(), payload.size(), MSG_NOSIGNAL);
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        receiver.join();
        ::close(sockets.client);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_RawSocket1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
