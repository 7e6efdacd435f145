// Data arguments over the local IPC channel: a run of uint32 and text
// arguments written through the library (each argument's elements gathered
// into one write) and read back through it, each beside a raw socket
// exchange of the same bytes (one write per element or per argument, and
// reads of whatever has arrived).
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/log.h"

namespace {

// Also the count behind the reported item rate: each benchmark multiplies its iterations by it, so
// ten iterations report 10,000 arguments.
constexpr int kRun = 1000;  // arguments per iteration

// The two ends of a local stream socket: the timed loop works on ours, a helper thread on theirs.
// The destructor closes both, so the helper must be joined while the Channel still lives.
struct Channel {
    int ours = -1;
    int theirs = -1;
    Channel() {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        ours = fds[0];
        theirs = fds[1];
        ZYRTPIPC_DisableLogging();
    }
    ~Channel() {
        if (ours >= 0) ::close(ours);
        if (theirs >= 0) ::close(theirs);
    }
};

// Empties the socket so that a sender does not stay blocked on a full buffer. It returns at end of
// stream, which comes once the other end is shut down for writing.
void drain(int fd) {
    std::vector<uint8_t> into(65536);
    while (::read(fd, into.data(), into.size()) > 0) {}
}

// One argument as the library encodes it, and where each of its elements
// ends (the terminal id, operation id, data type and flag, then the value).
struct Encoded {
    std::vector<uint8_t> bytes;
    std::vector<size_t> elementEnds;
};

// Lets the library write one argument into an in-memory file and reads the bytes back, so the raw
// rows move exactly what the library produces.
Encoded encode(bool text) {
    const int out = ::memfd_create("ipc-bench", MFD_CLOEXEC);
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, out, out);
    Encoded encoded;
    ZYRTPIPC_DataArgNTS nts;
    ZYRTPIPC_DataArgNTSConstruct(&nts);
    ZYRTPIPC_DataArgNTSSetValue(&nts, "/home/user/documents/report.pdf");
    ZYRTPIPC_DataArgUint32 number;
    ZYRTPIPC_DataArgUint32Construct(&number);
    number.unset = 0;
    number.value = 0x01020304;
    text ? ZYRTPIPC_send_DataArgNTS(filter, &nts) : ZYRTPIPC_send_DataArgUint32(filter, &number);
    // The end offset of the file is the encoded length; this counts on the send above having
    // already written its bytes.
    const size_t size = static_cast<size_t>(::lseek(out, 0, SEEK_END));
    encoded.bytes.resize(size);
    ::pread(out, encoded.bytes.data(), size, 0);
    for (size_t end : {6, 12, 20, 25}) encoded.elementEnds.push_back(end);
    encoded.elementEnds.push_back(size);
    ZYRTPIPC_DataArgNTSDestruct(&nts);
    ZYRTPIPC_ReleaseFilter(filter);
    ::close(out);
    return encoded;
}

void sendRun(ZYRTPIPC_FILTER* filter, bool text, const ZYRTPIPC_DataArgUint32& number, const ZYRTPIPC_DataArgNTS& nts) {
    for (int i = 0; i < kRun; ++i) {
        text ? ZYRTPIPC_send_DataArgNTS(filter, &nts) : ZYRTPIPC_send_DataArgUint32(filter, &number);
    }
}

// Times the library's sends while a second thread drains the other end. Real time is reported
// because the sender may wait on that thread.
void BM_IpcSendDataArguments(benchmark::State& state) {
    const bool text = state.range(0) != 0;
    Channel channel;
    std::thread reader(drain, channel.theirs);
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, channel.ours, channel.ours);
    ZYRTPIPC_DataArgUint32 number;
    ZYRTPIPC_DataArgUint32Construct(&number);
    ZYRTPIPC_DataArgNTS nts;
    ZYRTPIPC_DataArgNTSConstruct(&nts);
    ZYRTPIPC_DataArgNTSSetValue(&nts, "/home/user/documents/report.pdf");
    for (auto _ : state) sendRun(filter, text, number, nts);
    state.SetItemsProcessed(state.iterations() * kRun);
    ZYRTPIPC_ReleaseFilter(filter);
    ZYRTPIPC_DataArgNTSDestruct(&nts);
    ::shutdown(channel.ours, SHUT_WR);
    // The join ends only because the shutdown above gives the reader its end of stream; in the
    // other order it would wait forever.
    reader.join();
}
BENCHMARK(BM_IpcSendDataArguments)->Arg(0)->Arg(1)->ArgName("text")->UseRealTime();

void BM_RawSendSameBytes(benchmark::State& state) {
    Encoded encoded = encode(state.range(0) != 0);
    if (state.range(1) != 0) encoded.elementEnds = {encoded.bytes.size()};  // one write per argument
    Channel channel;
    std::thread reader(drain, channel.theirs);
    for (auto _ : state) {
        for (int i = 0; i < kRun; ++i) {
            size_t begin = 0;
            // Each end is also the next beginning: ends 6, 12, 20 and 25 give sends of 6, 6, 8 and
            // 5 bytes, then one with the rest.
            for (size_t end : encoded.elementEnds) {
                ::send(channel.ours, encoded.bytes.data() + begin, end - begin, MSG_NOSIGNAL);
                begin = end;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRun);
    ::shutdown(channel.ours, SHUT_WR);
    reader.join();
}
// Four rows: both argument types, each sent by element and as a whole.
BENCHMARK(BM_RawSendSameBytes)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"text", "whole"})->UseRealTime();

// A writer thread keeps the channel full of encoded arguments.
void feed(int fd, const std::vector<uint8_t>& block) {
    size_t offset = 0;
    for (;;) {
        const ssize_t n = ::send(fd, block.data() + offset, block.size() - offset, MSG_NOSIGNAL);
        if (n <= 0) return;
        // A short send resumes where it stopped, and reaching the end wraps to zero. As the block
        // holds whole arguments, the stream stays aligned across the wrap. The block must not be
        // empty, since its size is the divisor.
        offset = (offset + static_cast<size_t>(n)) % block.size();
    }
}

std::vector<uint8_t> block(const Encoded& encoded) {
    std::vector<uint8_t> out;
    for (int i = 0; i < kRun; ++i) out.insert(out.end(), encoded.bytes.begin(), encoded.bytes.end());
    return out;
}

// Times the library's receives against a writer that never runs dry by design, only by scheduling.
void BM_IpcRecvDataArguments(benchmark::State& state) {
    const bool text = state.range(0) != 0;
    const std::vector<uint8_t> bytes = block(encode(text));
    Channel channel;
    // std::cref spares the thread a copy of the block, so bytes has to outlive the join below.
    std::thread writer(feed, channel.theirs, std::cref(bytes));
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, channel.ours, channel.ours);
    ZYRTPIPC_DataArgUint32 number;
    ZYRTPIPC_DataArgUint32Construct(&number);
    ZYRTPIPC_DataArgNTS nts;
    ZYRTPIPC_DataArgNTSConstruct(&nts);
    for (auto _ : state) {
        for (int i = 0; i < kRun; ++i) {
            const int got = text ? ZYRTPIPC_recv_DataArgNTS(filter, &nts, nullptr)
                                 : ZYRTPIPC_recv_DataArgUint32(filter, &number, nullptr);
            if (got != 0) state.SkipWithError("receive failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRun);
    ZYRTPIPC_DataArgNTSDestruct(&nts);
    ZYRTPIPC_ReleaseFilter(filter);
    ::shutdown(channel.ours, SHUT_RDWR);
    // The writer loops until a send fails; shutting down our end makes that happen, even if it is
    // blocked on a full socket.
    writer.join();
}
BENCHMARK(BM_IpcRecvDataArguments)->Arg(0)->Arg(1)->ArgName("text")->UseRealTime();

void BM_RawRecvSameBytes(benchmark::State& state) {
    const Encoded encoded = encode(state.range(0) != 0);
    const std::vector<uint8_t> bytes = block(encoded);
    Channel channel;
    std::thread writer(feed, channel.theirs, std::cref(bytes));
    std::vector<uint8_t> into(16384);
    for (auto _ : state) {
        size_t left = bytes.size();
        while (left > 0) {
            // Capping the read at what is left makes an iteration consume exactly one block:
            // 40,000 bytes would take at least three reads, of 16,384, 16,384 and 7,232.
            const ssize_t n = ::read(channel.ours, into.data(), std::min(left, into.size()));
            if (n <= 0) {
                state.SkipWithError("read failed");
                break;
            }
            left -= static_cast<size_t>(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRun);
    ::shutdown(channel.ours, SHUT_RDWR);
    writer.join();
}
BENCHMARK(BM_RawRecvSameBytes)->Arg(0)->Arg(1)->ArgName("text")->UseRealTime();

}  // namespace
