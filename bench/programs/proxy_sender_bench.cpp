// The engine's outgoing notifications: runs of a uint32 code and a text path
// queued on the engine's sender, whose thread writes them over a local
// socket, beside a raw socket exchange of the same bytes written one element
// at a time, as the sender did before it gathered what it takes.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/log.h"

namespace {

using _zyr::_pi::terminal::ZyrTerminalProxySender;
using _zyr::_pi::terminal::ZyrTerminalProxyUtility;

constexpr int kRun = 1000;  // notifications per iteration
const char* const kPath = "/home/user/documents/report.pdf";

// A socket pair and a thread that counts what arrives at the client's end.
struct Client {
    int engine = -1;
    int client = -1;
    std::atomic<uint64_t> received{0};
    std::thread reader;

    Client() {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        engine = fds[0];
        client = fds[1];
        ZYRTPIPC_DisableLogging();
        reader = std::thread([this] {
            std::vector<uint8_t> into(65536);
            ssize_t n;
            while ((n = ::read(client, into.data(), into.size())) > 0) received += static_cast<uint64_t>(n);
        });
    }
    ~Client() {
        ::shutdown(engine, SHUT_RDWR);
        reader.join();
        ::close(engine);
        ::close(client);
    }
    void waitFor(uint64_t total) const {
        while (received.load() < total) std::this_thread::yield();
    }
};

// One notification's two elements as the library writes them.
std::vector<std::vector<uint8_t>> encodedElements() {
    std::vector<std::vector<uint8_t>> elements;
    for (int which = 0; which < 2; ++which) {
        const int out = ::memfd_create("sender-bench", MFD_CLOEXEC);
        ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, out, out);
        ZYRTPIPC_send_header_constructed(filter, ZYRTPIPC_CONSTRUCTED_DATA);
        if (which == 0) {
            ZYRTPIPC_DataArgUint32 code;
            ZYRTPIPC_DataArgUint32Construct(&code);
            code.unset = 0;
            code.value = 0x04400000;
            ZYRTPIPC_send_DataArgUint32(filter, &code);
        } else {
            ZYRTPIPC_DataArgNTS path;
            ZYRTPIPC_DataArgNTSConstruct(&path);
            ZYRTPIPC_DataArgNTSSetValue(&path, kPath);
            ZYRTPIPC_send_DataArgNTS(filter, &path);
            ZYRTPIPC_DataArgNTSDestruct(&path);
        }
        ZYRTPIPC_send_footer_constructed(filter);
        ZYRTPIPC_ReleaseFilter(filter);
        std::vector<uint8_t> bytes(static_cast<size_t>(::lseek(out, 0, SEEK_END)));
        ::pread(out, bytes.data(), bytes.size(), 0);
        ::close(out);
        elements.push_back(bytes);
    }
    return elements;
}

uint64_t notificationSize() {
    uint64_t size = 0;
    for (const auto& element : encodedElements()) size += element.size();
    return size;
}

void BM_SenderNotifications(benchmark::State& state) {
    Client channel;
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, channel.engine, channel.engine);
    std::unique_ptr<ZyrTerminalProxySender> sender(ZyrTerminalProxySender::createInstace(filter));
    sender->start();
    const uint64_t size = notificationSize();
    uint64_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRun; ++i) {
            ZyrTerminalProxyUtility::sendUint32(0x04400000, 1, 2, sender.get());
            ZyrTerminalProxyUtility::sendNTS(kPath, 1, 2, sender.get());
        }
        total += size * kRun;
        channel.waitFor(total);
    }
    sender->stop();
    sender->join();
    sender.reset();
    ZYRTPIPC_ReleaseFilter(filter);
    state.SetItemsProcessed(state.iterations() * kRun * 2);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_SenderNotifications)->UseRealTime();

// The same bytes, each element in a write of its own (the header, the
// argument and the footer of one element together).
void BM_RawSocketOneWritePerElement(benchmark::State& state) {
    Client channel;
    const auto elements = encodedElements();
    uint64_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRun; ++i) {
            for (const auto& element : elements) {
                if (::write(channel.engine, element.data(), element.size()) < 0) state.SkipWithError("write");
                total += element.size();
            }
        }
        channel.waitFor(total);
    }
    state.SetItemsProcessed(state.iterations() * kRun * 2);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_RawSocketOneWritePerElement)->UseRealTime();

}  // namespace
