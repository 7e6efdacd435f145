// 256 MiB over loopback through the WebSocket transport, plain and over TLS
// (ws_send and ws_recv in 64 KiB pieces between our client and our accepting
// side), beside our TCP message endpoint carrying the same bytes as SECURE
// AES-128-GCM messages of 64 KiB (sealed, sent, received and opened), beside
// the raw rivals that carry them in the same pieces (send and recv on a
// loopback TCP connection, and OpenSSL's own TLS over one), and the round
// trip of one byte over a WebSocket session. The 256 MiB rows report the
// CPU seconds both ends spent per GiB (cpu_s_per_GiB, every thread of the
// process): what TLS adds to the raw connection is the floor of what it
// adds to the WebSocket one.
#include <benchmark/benchmark.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/transport/ProcessCpuSeconds.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "engine/transport/ws/tests/WsCertificates.h"
#include "engine/transport/ws/ws_api.h"
#include "engine/transport/ws/ws_client_tls.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpSecureMessage;
using _zyr::transport::ZyrtTxCtrlEndPoint;
using zyrbench::processCpuSeconds;
using zyrptest::BlobMessage;
using zyrptest::Bytes;
using zyrptest::ZyrpMessageIOFilter;

constexpr size_t PIECE = 64 * 1024;
constexpr size_t TOTAL = size_t{256} << 20;

// A test CA and the TLS listener's certificate it signs, made once by
// openssl in a folder removed when the benchmarks end; empty when they
// cannot be made.
std::string certificateDir() {
    static const zyrtest::TempDir folder;
    static const std::string dir =
        wsMakeCa(folder.path()) && wsMakeSignedCertificate(folder.path(), "server", "IP:127.0.0.1") ? folder.path()
                                                                                                    : std::string();
    return dir;
}

// A listener (plain or TLS) made once, and a connected pair of sessions.
struct WsPair {
    int client = -1;
    int server = -1;
    explicit WsPair(bool tls) {
        static ws_instance* listeners[2] = {nullptr, nullptr};
        static int ports[2] = {0, 0};
        ws_instance*& listener = listeners[tls ? 1 : 0];
        int& port = ports[tls ? 1 : 0];
        const std::string dir = tls ? certificateDir() : std::string();
        // The port is searched once; later pairs use the listener found.
        for (int p = 43100 + (tls ? 50 : 0) + getpid() % 1000; listener == nullptr && p < 65000; p += 3) {
            port = p;
            listener = ws_server_instance_init("127.0.0.1", 0, static_cast<uint16_t>(port), tls, 0, nullptr, nullptr,
                                               tls ? (dir + "/server.pem").c_str() : nullptr,
                                               tls ? (dir + "/server.key").c_str() : nullptr, 0);
            if (listener != nullptr) break;
        }
        // The client verifies the listener fully, as the engine does.
        const std::string ca = dir + "/ca.pem";
        ws_instance* instance = ws_client_instance_init(tls, 0, 0, 0, 0, 0, nullptr, nullptr,
                                                        tls ? ca.c_str() : nullptr, nullptr, nullptr, 1, 0);
        // An established client session is queued on the listener already.
        client = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(port), nullptr, nullptr);
        ws_instance_release(instance);
        if (client >= 0) server = ws_accept(listener, nullptr, nullptr);
    }
    ~WsPair() {
        ws_close(client);
        ws_close(server);
    }
};

// The moved bytes and the CPU both ends spent per GiB of them, from the CPU
// seconds read before the first iteration.
void reportStream(benchmark::State& state, double cpuStart) {
    const double bytes = static_cast<double>(state.iterations()) * TOTAL;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["cpu_s_per_GiB"] = (processCpuSeconds() - cpuStart) / (bytes / (1 << 30));
}

// toServer: our client sends (masked frames, as the engine does); otherwise
// the accepting side sends (unmasked frames).
void BM_WebSocket256MiB(benchmark::State& state, bool tls, bool toServer) {
    std::vector<uint8_t> piece(PIECE, 0x5a);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        WsPair pair(tls);
        if (pair.client < 0 || pair.server < 0) {
            state.SkipWithError("no WebSocket connection");
            return;
        }
        const int from = toServer ? pair.client : pair.server;
        const int to = toServer ? pair.server : pair.client;
        std::thread receiver([&] {
            std::vector<uint8_t> in(PIECE);
            for (size_t done = 0; done < TOTAL;) {
                const int n = ws_recv(to, in.data(), static_cast<int>(in.size()), 0);
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        });
        for (size_t done = 0; done < TOTAL; done += PIECE) ws_send(from, piece.data(), PIECE, 0);
        receiver.join();
    }
    reportStream(state, cpuStart);
}
BENCHMARK_CAPTURE(BM_WebSocket256MiB, plain_up, false, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WebSocket256MiB, tls_up, true, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_WebSocket256MiB, plain_down, false, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WebSocket256MiB, tls_down, true, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

const uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t AAD[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t SHA_256 = 7;

void BM_TcpEndpointSecureGcm256MiB(benchmark::State& state) {
    const Bytes payload = zyrptest::compressible(PIECE);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
        std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
        sockets.server = -1;
        std::unique_ptr<ZyrpMessageIOFilter> seal(
            ZyrpMessageIOFilter::createEncryptionIOFilter(AES_128_GCM, KEY, sizeof KEY, SHA_256, false, AAD, 8));
        std::unique_ptr<ZyrpMessageIOFilter> open(
            ZyrpMessageIOFilter::createDecryptionIOFilter(AES_128_GCM, KEY, sizeof KEY, SHA_256, false, AAD, 8));
        std::thread receiver([&] {
            Bytes buffer;
            for (size_t done = 0; done < TOTAL; done += PIECE) {
                std::unique_ptr<ZyrpSecureMessage> envelope(
                    server->receiveNextMessage(_zyr::transport::ZyrtMessageKind::SECURE)
                        .take<ZyrpSecureMessage>()
                        .release());
                if (envelope == nullptr) return;
                open->getDecryptionFilter()->setEncrypted(envelope.get());
                std::unique_ptr<ZyrpMessageHeader> h(ZyrpMessageHeader::createInstance(false));
                bool end = false;
                h->s_recv(open.get(), &end);
                BlobMessage m(h.release());
                m.payload = std::move(buffer);
                m.s_recv(open.get());
                buffer = std::move(m.payload);
            }
        });
        for (size_t done = 0; done < TOTAL; done += PIECE) {
            BlobMessage message(payload);
            message.s_send(seal.get());
            std::unique_ptr<ZyrpSecureMessage> envelope(seal->getEncryptionFilter()->takeEncrypted());
            envelope->takeSource();
            envelope->_fix2send();
            client->sendSecure(envelope.get());
        }
        receiver.join();
    }
    reportStream(state, cpuStart);
}
BENCHMARK(BM_TcpEndpointSecureGcm256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The raw rival of the plain rows: the pieces by send and recv.
void BM_Tcp256MiB(benchmark::State& state) {
    std::vector<uint8_t> piece(PIECE, 0x5a);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::thread receiver([&] {
            std::vector<uint8_t> in(PIECE);
            for (size_t done = 0; done < TOTAL;) {
                const ssize_t n = ::recv(sockets.server, in.data(), in.size(), 0);
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        });
        for (size_t done = 0; done < TOTAL;) {
            const ssize_t n = ::send(sockets.client, piece.data() + done % PIECE, PIECE - done % PIECE, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        receiver.join();
        ::close(sockets.client);
    }
    reportStream(state, cpuStart);
}
BENCHMARK(BM_Tcp256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The TLS ends of the raw rival: a listener with the test certificate and
// the suites our listener prefers, a client that verifies it.
struct RawTls {
    SSL_CTX* server = nullptr;
    SSL_CTX* client = nullptr;
};

const RawTls& rawTls() {
    static const RawTls made = [] {
        RawTls t;
        const std::string dir = certificateDir();
        t.server = SSL_CTX_new(TLS_server_method());
        t.client = SSL_CTX_new(TLS_client_method());
        if (t.server == nullptr || t.client == nullptr || dir.empty() ||
            SSL_CTX_use_certificate_chain_file(t.server, (dir + "/server.pem").c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(t.server, (dir + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_set_ciphersuites(t.server, WS_TLS13_DEFAULT_SUITES) != 1 ||
            SSL_CTX_load_verify_locations(t.client, (dir + "/ca.pem").c_str(), nullptr) != 1) {
            return RawTls{};
        }
        SSL_CTX_set_options(t.server, SSL_OP_CIPHER_SERVER_PREFERENCE);
        SSL_CTX_set_verify(t.client, SSL_VERIFY_PEER, nullptr);
        return t;
    }();
    return made;
}

// The raw rival of the TLS rows: the pieces by SSL_write and SSL_read, on
// the library's own socket BIO with its defaults (one record a system call).
void BM_Tls256MiB(benchmark::State& state) {
    const RawTls& tls = rawTls();
    if (tls.server == nullptr) {
        state.SkipWithError("no TLS contexts");
        return;
    }
    std::vector<uint8_t> piece(PIECE, 0x5a);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        SSL* client = SSL_new(tls.client);
        SSL* server = SSL_new(tls.server);
        SSL_set_fd(client, sockets.client);
        SSL_set_fd(server, sockets.server);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(client), "127.0.0.1");
        std::thread receiver([&] {
            if (SSL_accept(server) != 1) return;
            std::vector<uint8_t> in(PIECE);
            for (size_t done = 0; done < TOTAL;) {
                const int n = SSL_read(server, in.data(), static_cast<int>(in.size()));
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        });
        bool sent = SSL_connect(client) == 1;
        for (size_t done = 0; sent && done < TOTAL; done += PIECE) sent = SSL_write(client, piece.data(), PIECE) > 0;
        if (!sent) ::shutdown(sockets.client, SHUT_RDWR);
        receiver.join();
        SSL_free(client);
        SSL_free(server);
        ::close(sockets.client);
        if (!sent) {
            state.SkipWithError("the TLS connection failed");
            return;
        }
    }
    reportStream(state, cpuStart);
}
BENCHMARK(BM_Tls256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One byte there and back, our client to an echo on our accepting side.
void BM_WebSocketRoundTrip1Byte(benchmark::State& state) {
    WsPair pair(false);
    if (pair.client < 0 || pair.server < 0) {
        state.SkipWithError("no WebSocket connection");
        return;
    }
    std::thread echo([&] {
        char byte;
        while (ws_recv(pair.server, &byte, 1, 0) == 1) ws_send(pair.server, &byte, 1, 0);
    });
    char byte = 'x';
    for (auto _ : state) {
        ws_send(pair.client, &byte, 1, 0);
        ws_recv(pair.client, &byte, 1, 0);
    }
    ws_close(pair.client);
    pair.client = -1;
    echo.join();
}
BENCHMARK(BM_WebSocketRoundTrip1Byte)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same over a TCP socket pair, the system call's own round trip.
void BM_TcpRoundTrip1Byte(benchmark::State& state) {
    zyrttest::LoopbackPair sockets;
    std::thread echo([&] {
        char byte;
        while (::recv(sockets.server, &byte, 1, 0) == 1) ::send(sockets.server, &byte, 1, MSG_NOSIGNAL);
    });
    char byte = 'x';
    for (auto _ : state) {
        ::send(sockets.client, &byte, 1, MSG_NOSIGNAL);
        ::recv(sockets.client, &byte, 1, 0);
    }
    ::shutdown(sockets.client, SHUT_RDWR);
    echo.join();
}
BENCHMARK(BM_TcpRoundTrip1Byte)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
