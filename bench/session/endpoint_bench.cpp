// Moving 1 GiB over loopback TCP as messages with 64 KiB payloads between two
// message endpoints, beside a raw send/recv copy of the same bytes in 64 KiB
// pieces and the raw libraries (EVP, zlib) on the same messages. In the plain
// run the message carrying the payload is a COMPRESSED envelope with 64 KiB
// of ready bytes: the endpoints frame and unframe it, nothing is deflated.
//
// The envelope runs seal or deflate each message and open or inflate it
// again, in two layouts: on the sending and the receiving thread themselves
// (the endpoint's cost is then added to the cipher's or zlib's on each
// thread), and in stages as a session runs them, where a sealing and an
// opening thread hand envelopes to and from the endpoint's threads through
// the session's stage queues. Every figure counts the payload bytes, so the
// times compare directly.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "bench/ZyrpBenchEvp.h"
#include "bench/ZyrpBenchZlib.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/session/filter/ZyrpFilterMessageQueue.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::filter::ZyrpFilterMessageQueue;
using _zyr::proto::msg::ZyrpCompressedMessage;
using _zyr::proto::msg::ZyrpEnvelopeMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpSecureMessage;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using _zyr::transport::ZyrtTxCtrlEndPoint;
using zyrptest::BlobMessage;
using zyrptest::Bytes;

constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;

// Each run moves 1 GiB three times, timed by the clock.
void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

void processed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}

// A connected pair of endpoints over loopback TCP.
struct Endpoints {
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<ZyrtTxCtrlEndPoint> client{ZyrtTxCtrlEndPoint::createWithSocket(sockets.client)};
    std::unique_ptr<ZyrtTxCtrlEndPoint> server{ZyrtTxCtrlEndPoint::createWithSocket(sockets.server)};
    Endpoints() { sockets.server = -1; }
};

void BM_EndpointMessages1GiB(benchmark::State& state) {
    std::vector<uint8_t> payload(PAYLOAD, 0x5a);
    for (auto _ : state) {
        Endpoints pair;
        std::thread receiver([&] {
            for (size_t i = 0; i < MESSAGES; ++i) {
                pair.server->receiveNextMessage(_zyr::transport::ZyrtMessageKind::COMPRESSED);
            }
        });
        for (size_t i = 0; i < MESSAGES; ++i) {
            std::unique_ptr<ZyrpCompressedMessage> m(
                ZyrpCompressedMessage::createInstance(ZyrpMessageHeader::createInstance(true), nullptr));
            m->_set_compressed(PAYLOAD, payload.data());
            m->_fix2send();
            pair.client->sendCompressed(m.get());
        }
        receiver.join();
    }
    processed(state);
}
BENCHMARK(BM_EndpointMessages1GiB)->Apply(timed);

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
    processed(state);
}
BENCHMARK(BM_RawSocket1GiB)->Apply(timed);

// The serialisation of the message that every envelope run carries.
const Bytes& wire() {
    static const Bytes bytes = zyrptest::wireOf(zyrptest::compressible(PAYLOAD));
    return bytes;
}

// EVP sealing (enc 1) or opening (enc 0) each message of the envelope runs
// on one thread, with its per-message set-up.
void BM_EvpMessages1GiB(benchmark::State& state, bool gcm, int enc) {
    zyrbench::Evp evp(gcm);
    const Bytes& in = wire();
    Bytes sealed(in.size() + 32), out(in.size() + 32);
    uint8_t iv[16] = {7}, tag[32];
    const int n = evp.run(1, iv, in.data(), in.size(), sealed.data(), tag);
    for (auto _ : state) {
        for (size_t i = 0; i < MESSAGES; ++i) {
            const int r = enc ? evp.run(1, iv, in.data(), in.size(), out.data(), tag)
                              : evp.run(0, iv, sealed.data(), static_cast<size_t>(n), out.data(), tag);
            if (r < 0) std::abort();
        }
        benchmark::DoNotOptimize(out.data());
    }
    processed(state);
}
BENCHMARK_CAPTURE(BM_EvpMessages1GiB, aes128_gcm_seal, true, 1)->Apply(timed);
BENCHMARK_CAPTURE(BM_EvpMessages1GiB, aes128_gcm_open, true, 0)->Apply(timed);
BENCHMARK_CAPTURE(BM_EvpMessages1GiB, aes256_cbc_hmac_sha256_seal, false, 1)->Apply(timed);
BENCHMARK_CAPTURE(BM_EvpMessages1GiB, aes256_cbc_hmac_sha256_open, false, 0)->Apply(timed);

// zlib deflating each message of the envelope runs into one independent
// stream at the default level, its stream reset between messages.
void BM_ZlibMessages1GiB(benchmark::State& state) {
    const Bytes& in = wire();
    Bytes out;
    for (auto _ : state) {
        zyrbench::deflateEach(in.data(), in.size(), MESSAGES, out);
        benchmark::DoNotOptimize(out.data());
    }
    processed(state);
}
BENCHMARK(BM_ZlibMessages1GiB)->Apply(timed);

const uint8_t AAD[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t AES_256_CBC = 0x08;
constexpr uint8_t SHA_256 = 7;
constexpr uint16_t DEFAULT_LEVEL = 0x0001;

// How one kind of envelope is made and sent on the sending side and handed
// to the reading filter on the receiving one.
struct Envelope {
    ZyrpMessageIOFilter* (*out)();
    ZyrpMessageIOFilter* (*in)();
    // The envelope that the last message written through out made, without
    // its source, ready to send; the caller owns it.
    ZyrpEnvelopeMessage* (*take)(ZyrpMessageIOFilter*);
    void (*send)(ZyrtTxCtrlEndPoint*, ZyrpEnvelopeMessage*);
    // Makes the envelope the source of the reads through in.
    void (*open)(ZyrpMessageIOFilter*, ZyrpEnvelopeMessage*);
};

template <class M>
ZyrpEnvelopeMessage* ready(M* taken) {
    delete taken->takeSource();
    taken->_fix2send();
    return taken;
}

template <uint8_t CIPHER, size_t KEY_BYTES>
ZyrpMessageIOFilter* encryption() {
    return ZyrpMessageIOFilter::createEncryptionIOFilter(CIPHER, zyrbench::EVP_KEY, KEY_BYTES, SHA_256, false, AAD, 8);
}
template <uint8_t CIPHER, size_t KEY_BYTES>
ZyrpMessageIOFilter* decryption() {
    return ZyrpMessageIOFilter::createDecryptionIOFilter(CIPHER, zyrbench::EVP_KEY, KEY_BYTES, SHA_256, false, AAD, 8);
}

// The next COMPRESSED or SECURE message received, the caller's; null when
// none came.
ZyrpEnvelopeMessage* receive(ZyrtTxCtrlEndPoint* s) {
    using K = _zyr::transport::ZyrtMessageKind;
    _zyr::transport::ZyrtReceived r = s->receiveNextMessage(K::COMPRESSED | K::SECURE);
    if (r.is<ZyrpCompressedMessage>()) return r.take<ZyrpCompressedMessage>().release();
    return r.take<ZyrpSecureMessage>().release();
}

const Envelope SECURE_GCM{
    encryption<AES_128_GCM, 16>, decryption<AES_128_GCM, 16>,
    [](ZyrpMessageIOFilter* out) { return ready(out->getEncryptionFilter()->takeEncrypted()); },
    [](ZyrtTxCtrlEndPoint* c, ZyrpEnvelopeMessage* e) { c->sendSecure(static_cast<ZyrpSecureMessage*>(e)); },
    [](ZyrpMessageIOFilter* in, ZyrpEnvelopeMessage* e) {
        in->getDecryptionFilter()->setEncrypted(static_cast<ZyrpSecureMessage*>(e));
    }};

const Envelope SECURE_CBC_HMAC{encryption<AES_256_CBC, 32>, decryption<AES_256_CBC, 32>, SECURE_GCM.take,
                               SECURE_GCM.send, SECURE_GCM.open};

const Envelope COMPRESSED{
    [] { return ZyrpMessageIOFilter::createCompressionIOFilter(DEFAULT_LEVEL); },
    [] { return ZyrpMessageIOFilter::createDecompressionIOFilter(); },
    [](ZyrpMessageIOFilter* out) { return ready(out->getCompressionFilter()->takeCompressed()); },
    [](ZyrtTxCtrlEndPoint* c, ZyrpEnvelopeMessage* e) { c->sendCompressed(static_cast<ZyrpCompressedMessage*>(e)); },
    [](ZyrpMessageIOFilter* in, ZyrpEnvelopeMessage* e) {
        in->getDecompressionFilter()->setCompressed(static_cast<ZyrpCompressedMessage*>(e));
    }};

// One 64 KiB-payload text block written through out; its envelope.
std::unique_ptr<ZyrpEnvelopeMessage> seal(const Envelope& kind, ZyrpMessageIOFilter* out, Bytes& payload) {
    auto* message = new BlobMessage(std::move(payload));  // the envelope's source
    message->s_send(out);
    payload = std::move(message->payload);
    return std::unique_ptr<ZyrpEnvelopeMessage>(kind.take(out));
}

// Reads the message out of a received envelope into buffer, kept across
// messages.
void unpack(const Envelope& kind, ZyrpMessageIOFilter* in, ZyrpEnvelopeMessage* envelope, Bytes& buffer) {
    if (envelope == nullptr) std::abort();
    kind.open(in, envelope);
    zyrptest::readBlobInto(in, buffer);
}

// The endpoints and the two filters of one envelope run.
struct Sides : Endpoints {
    std::unique_ptr<ZyrpMessageIOFilter> out, in;
    explicit Sides(const Envelope& kind) : out(kind.out()), in(kind.in()) {}
};

// The processor time of the calling thread so far, in milliseconds.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Sealing or deflating on the sending thread, opening or inflating on the
// receiving one. The CPU column is the sending thread's time; the counter
// receiver_cpu_ms the receiving thread's, so that the two show which of
// them bounds the run.
void BM_EndpointEnvelopes1GiB(benchmark::State& state, const Envelope& kind) {
    Bytes payload = zyrptest::compressible(PAYLOAD);
    double receiving = 0;
    for (auto _ : state) {
        Sides run(kind);
        std::thread receiver([&] {
            const double start = threadMilliseconds();
            Bytes buffer;
            for (size_t i = 0; i < MESSAGES; ++i) {
                std::unique_ptr<ZyrpEnvelopeMessage> got(receive(run.server.get()));
                unpack(kind, run.in.get(), got.get(), buffer);
            }
            receiving += threadMilliseconds() - start;
        });
        for (size_t i = 0; i < MESSAGES; ++i) kind.send(run.client.get(), seal(kind, run.out.get(), payload).get());
        receiver.join();
    }
    state.counters["receiver_cpu_ms"] = receiving / static_cast<double>(state.iterations());
    processed(state);
}

void put(ZyrpFilterMessageQueue& queue, ZyrpEnvelopeMessage* envelope) {
    if (envelope == nullptr) std::abort();
    while (!queue.offer(envelope)) queue.waitForOffer(0);
}

std::unique_ptr<ZyrpEnvelopeMessage> next(ZyrpFilterMessageQueue& queue) {
    _zyr::proto::msg::ZyrpMessage* m;
    while ((m = queue.poll()) == nullptr) queue.waitForPoll(0);
    return std::unique_ptr<ZyrpEnvelopeMessage>(static_cast<ZyrpEnvelopeMessage*>(m));
}

// Sealing and opening in stage threads of their own, linked to the sending
// and the receiving thread by stage queues.
void BM_EndpointStages1GiB(benchmark::State& state, const Envelope& kind) {
    Bytes payload = zyrptest::compressible(PAYLOAD);
    for (auto _ : state) {
        Sides run(kind);
        ZyrpFilterMessageQueue sealed, received;
        std::thread sealer([&] {
            for (size_t i = 0; i < MESSAGES; ++i) put(sealed, seal(kind, run.out.get(), payload).release());
        });
        std::thread receiver([&] {
            for (size_t i = 0; i < MESSAGES; ++i) put(received, receive(run.server.get()));
        });
        std::thread opener([&] {
            Bytes buffer;
            for (size_t i = 0; i < MESSAGES; ++i) unpack(kind, run.in.get(), next(received).get(), buffer);
        });
        for (size_t i = 0; i < MESSAGES; ++i) kind.send(run.client.get(), next(sealed).get());
        sealer.join();
        receiver.join();
        opener.join();
    }
    processed(state);
}

#define ENVELOPE_RUNS(label, kind)                                          \
    BENCHMARK_CAPTURE(BM_EndpointEnvelopes1GiB, label, kind)->Apply(timed); \
    BENCHMARK_CAPTURE(BM_EndpointStages1GiB, label, kind)->Apply(timed);

ENVELOPE_RUNS(aes128_gcm, SECURE_GCM)
ENVELOPE_RUNS(aes256_cbc_hmac_sha256, SECURE_CBC_HMAC)
ENVELOPE_RUNS(deflate, COMPRESSED)

}  // namespace
