// Moving 1 GiB over loopback TCP as messages with 64 KiB payloads between two
// message endpoints, one thread sending and one receiving, beside a raw
// send/recv copy of the same bytes in 64 KiB pieces. In the plain run the
// message carrying the payload is a COMPRESSED envelope with 64 KiB of ready
// bytes: the endpoints frame and unframe it, nothing is deflated. The
// envelope runs seal or deflate each message on the sending thread and open
// or inflate it on the receiving one, as a session's single channel does.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/ZyrpSecureMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::msg::ZyrpCompressedMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpSecureMessage;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using _zyr::transport::ZyrtTxCtrlEndPoint;
using zyrptest::BlobMessage;

// The size of every message body and of the raw copy's buffers. TOTAL is a whole multiple of it,
// so MESSAGES has no remainder: 2^30 / 2^16 = 16384 messages move exactly 1 GiB.
constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;

// Both threads count to MESSAGES on their own, and nothing but the socket links them. The sender
// and the receiver must therefore agree on the count, or the join at the end of the iteration
// would wait for a message that is not coming.
void BM_EndpointMessages1GiB(benchmark::State& state) {
    std::vector<uint8_t> payload(PAYLOAD, 0x5a);
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
        std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
        // The server endpoint works on this descriptor from here on, so the pair's field is set to
        // -1 and no longer names it.
        sockets.server = -1;
        std::thread receiver([&] {
            for (size_t i = 0; i < MESSAGES; ++i) {
                // Reset for every message, so that the delete below gets either this round's
                // message or null, which delete accepts.
                ZyrpCompressedMessage* got = nullptr;
                bool ended = false;
                // Each pointer argument stands for one kind of message, and a null one for a kind
                // this caller does not take. The compressed envelope goes to the eleventh pointer,
                // the secure one to the twelfth, so the position of &got decides what is received.
                server->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, &got, nullptr, &ended);
                delete got;
            }
        });
        for (size_t i = 0; i < MESSAGES; ++i) {
            // Built anew for each message, so allocating the header and the envelope is part of
            // the measured cost. The unique_ptr frees the envelope after the send returns.
            std::unique_ptr<ZyrpCompressedMessage> m(
                ZyrpCompressedMessage::createInstance(ZyrpMessageHeader::createInstance(true), nullptr));
            m->_set_compressed(PAYLOAD, payload.data());
            // Comes after the payload is set and before the send, the same order sendTaken keeps
            // for its envelopes.
            m->_fix2send();
            client->sendCompressed(m.get());
        }
        // Joining inside the timed loop makes an iteration last until the final message has been
        // received, not just handed to the socket. It must also come before the endpoints and the
        // pair go out of scope, because the thread uses them by reference.
        receiver.join();
    }
    // Google Benchmark divides this by the elapsed time to report a rate; three iterations count
    // as 3 GiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
// Wall-clock time is used because the work is split over two threads, and CPU time would by
// default cover only the sending one.
BENCHMARK(BM_EndpointMessages1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RawSocket1GiB(benchmark::State& state) {
    std::vector<uint8_t> payload(PAYLOAD, 0x5a);
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::thread receiver([&] {
            std::vector<uint8_t> in(PAYLOAD);
            // A stream socket may return fewer bytes than asked for, so progress is counted in
            // bytes and not in calls.
            for (size_t done = 0; done < TOTAL;) {
                const ssize_t n = ::recv(sockets.server, in.data(), in.size(), 0);
                // A result of 0 means the peer closed and a negative one an error. Neither may
                // reach the addition: 0 would loop forever, and -1 cast to size_t would make the
                // count wrong.
                if (n <= 0) std::abort();
                done += static_cast<size_t>(n);
            }
        });
        for (size_t done = 0; done < TOTAL;) {
            // After a partial send the next one starts again at the front of the payload. That
            // does no harm, since all its bytes are 0x5a and the receiver only counts them.
            // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE.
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

// Shared by the encrypting and the decrypting filters, which must be given the same bytes. The
// AES-128 kind passes length 16 and so offers the first half; the AES-256 kind passes all 32.
const uint8_t KEY[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const uint8_t AAD[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t AES_256_CBC = 0x08;
constexpr uint8_t SHA_256 = 7;
constexpr uint16_t DEFAULT_LEVEL = 0x0001;

// How one kind of envelope is made on the sending side and handed to the
// reading filter on the receiving one.
struct Envelope {
    // Plain function pointers are enough because the lambdas below capture nothing. The caller
    // owns the filter that out and in return and keeps one of each for a whole iteration.
    ZyrpMessageIOFilter* (*out)();
    ZyrpMessageIOFilter* (*in)();
    void (*send)(ZyrtTxCtrlEndPoint*, ZyrpMessageIOFilter*);
    // Receives the next envelope and sets it into in; false at the end.
    bool (*open)(ZyrtTxCtrlEndPoint*, ZyrpMessageIOFilter*);
};

// Owns the envelope taken from a filter and sends it through the member function passed in, so
// secure and compressed envelopes share one path. The envelope is freed when the call returns.
template <class M>
void sendTaken(ZyrtTxCtrlEndPoint* client, M* taken, void (ZyrtTxCtrlEndPoint::*send)(M*)) {
    std::unique_ptr<M> envelope(taken);
    // takeSource gives up the message the envelope was made from, and it is deleted here. Whatever
    // the caller still wants from that message must be moved out beforehand.
    delete envelope->takeSource();
    envelope->_fix2send();
    (client->*send)(envelope.get());
}

const Envelope SECURE_GCM{
    [] { return ZyrpMessageIOFilter::createEncryptionIOFilter(AES_128_GCM, KEY, 16, SHA_256, false, AAD, 8); },
    [] { return ZyrpMessageIOFilter::createDecryptionIOFilter(AES_128_GCM, KEY, 16, SHA_256, false, AAD, 8); },
    [](ZyrtTxCtrlEndPoint* c, ZyrpMessageIOFilter* out) {
        // takeEncrypted hands over a pointer that sendTaken then owns, so the filter must be asked
        // for a new envelope for every message.
        sendTaken(c, out->getEncryptionFilter()->takeEncrypted(), &ZyrtTxCtrlEndPoint::sendSecure);
    },
    [](ZyrtTxCtrlEndPoint* s, ZyrpMessageIOFilter* in) {
        ZyrpSecureMessage* got = nullptr;
        bool ended = false;
        s->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, &got, &ended);
        // No envelope arrived, so the receiving loop stops instead of giving the filter a null
        // pointer.
        if (got == nullptr) return false;
        // The filter gets a bare pointer, so the envelope has to outlive this call while the
        // message is read out of it. It is held until the next open on this thread replaces it or
        // the thread ends; each iteration starts a new receiver thread and so a new holder.
        static thread_local std::unique_ptr<ZyrpSecureMessage> held;
        held.reset(got);
        in->getDecryptionFilter()->setEncrypted(got);
        return true;
    }};

// Only the creation of the filters differs from SECURE_GCM. Both kinds travel as
// ZyrpSecureMessage, so send and open are copied from it, which relies on SECURE_GCM being defined
// earlier in this file.
const Envelope SECURE_CBC_HMAC{
    [] { return ZyrpMessageIOFilter::createEncryptionIOFilter(AES_256_CBC, KEY, 32, SHA_256, false, AAD, 8); },
    [] { return ZyrpMessageIOFilter::createDecryptionIOFilter(AES_256_CBC, KEY, 32, SHA_256, false, AAD, 8); },
    SECURE_GCM.send, SECURE_GCM.open};

const Envelope COMPRESSED{[] { return ZyrpMessageIOFilter::createCompressionIOFilter(DEFAULT_LEVEL); },
                          [] { return ZyrpMessageIOFilter::createDecompressionIOFilter(); },
                          [](ZyrtTxCtrlEndPoint* c, ZyrpMessageIOFilter* out) {
                              sendTaken(c, out->getCompressionFilter()->takeCompressed(),
                                        &ZyrtTxCtrlEndPoint::sendCompressed);
                          },
                          [](ZyrtTxCtrlEndPoint* s, ZyrpMessageIOFilter* in) {
                              ZyrpCompressedMessage* got = nullptr;
                              bool ended = false;
                              s->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, &got, nullptr, &ended);
                              if (got == nullptr) return false;
                              // Keeps the envelope alive for the filter in the same way as the
                              // holder in SECURE_GCM.
                              static thread_local std::unique_ptr<ZyrpCompressedMessage> held;
                              held.reset(got);
                              in->getDecompressionFilter()->setCompressed(got);
                              return true;
                          }};

// One 64 KiB-payload text block per message, sealed or deflated as kind
// says; the receiver reads each message out of its envelope into one buffer.
void BM_EndpointEnvelopes1GiB(benchmark::State& state, const Envelope& kind) {
    // One buffer serves all messages: it is moved into each message and back out, so no 64 KiB
    // copy is made for a new message.
    zyrptest::Bytes payload = zyrptest::compressible(PAYLOAD);
    for (auto _ : state) {
        zyrttest::LoopbackPair sockets;
        std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
        std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
        sockets.server = -1;
        std::unique_ptr<ZyrpMessageIOFilter> out(kind.out());
        std::unique_ptr<ZyrpMessageIOFilter> in(kind.in());
        std::thread receiver([&] {
            zyrptest::Bytes buffer;
            // The count is tested first, so open is not called again after the last message, when
            // it would wait for data nobody sends.
            for (size_t i = 0; i < MESSAGES && kind.open(server.get(), in.get()); ++i) {
                std::unique_ptr<ZyrpMessageHeader> h(ZyrpMessageHeader::createInstance(false));
                bool end = false;
                // The header is read first, because the message object is built around it; the
                // body then follows from the same filter.
                h->s_recv(in.get(), &end);
                BlobMessage m(h.release());
                // Lends the buffer to the message and takes it back after the read, so its memory
                // can be reused from one message to the next.
                m.payload = std::move(buffer);
                m.s_recv(in.get());
                buffer = std::move(m.payload);
            }
        });
        for (size_t i = 0; i < MESSAGES; ++i) {
            auto* message = new BlobMessage(std::move(payload));
            message->s_send(out.get());
            // The payload must be taken back before kind.send, because sendTaken deletes the
            // source message. The loop itself has no delete for it.
            payload = std::move(message->payload);
            kind.send(client.get(), out.get());
        }
        receiver.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK_CAPTURE(BM_EndpointEnvelopes1GiB, aes128_gcm, SECURE_GCM)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_EndpointEnvelopes1GiB, aes256_cbc_hmac_sha256, SECURE_CBC_HMAC)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_EndpointEnvelopes1GiB, deflate, COMPRESSED)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
