// Writing messages through the message I/O filter over a loopback TCP
// connection whose far end a thread drains: the headers of a NOP alone, and
// the headers followed by a 64 KiB payload handed over whole; beside them a
// plain memcpy of the same 64 KiB. The transport has no in-memory back end,
// so the figures include the kernel's loopback copy.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;

constexpr size_t PAYLOAD = 64 * 1024;

// A filter over one end; a thread reads and drops what arrives at the other.
class DrainedFilter {
public:
    DrainedFilter()
        : _io(ZyrpMessageIOFilter::createSocketIOFilter(new _zyr::transport::ZyrtSocketUtil(_pair.client))),
          _drain([this] {
              std::vector<char> sink(1 << 20);
              while (::recv(_pair.server, sink.data(), sink.size(), 0) > 0) {}
          }) {}
    ~DrainedFilter() {
        _io.reset();  // closes the client side: the drain sees the end
        _drain.join();
    }
    ZyrpMessageIOFilter* io() const { return _io.get(); }
    void flush() const { _io->getTxCtrlEndPointUtil()->s_flush(); }

private:
    zyrttest::LoopbackPair _pair;
    std::unique_ptr<ZyrpMessageIOFilter> _io;
    std::thread _drain;
};

std::unique_ptr<ZyrpNopMessage> sequencedNop() {
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    nop->setOperationSequence(7);
    nop->setMessageSequence(1);
    nop->setMessageAcknowledgment(2);
    return nop;
}

void BM_NopWrite(benchmark::State& state) {
    DrainedFilter wire;
    for (auto _ : state) {
        auto nop = sequencedNop();
        nop->_fix2send();
        nop->s_send(wire.io());
    }
    wire.flush();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sequencedNop()->_length());
}
BENCHMARK(BM_NopWrite);

void BM_HeadersAnd64KiBPayloadWrite(benchmark::State& state) {
    DrainedFilter wire;
    const std::vector<char> payload(PAYLOAD, 'p');
    for (auto _ : state) {
        auto nop = sequencedNop();
        nop->getHeader()->_fix2send();
        nop->getHeader()->_fix_length2send(static_cast<uint32_t>(nop->getHeader()->_length() + PAYLOAD));
        nop->getHeader()->s_send(wire.io());
        wire.io()->s_send(payload.data(), payload.size(), 0);
    }
    wire.flush();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PAYLOAD));
}
BENCHMARK(BM_HeadersAnd64KiBPayloadWrite);

void BM_Memcpy64KiB(benchmark::State& state) {
    const std::vector<char> from(PAYLOAD, 'p');
    std::vector<char> to(PAYLOAD);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), PAYLOAD);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PAYLOAD));
}
BENCHMARK(BM_Memcpy64KiB);

}  // namespace
