// SECURE and COMPRESSED envelopes of a message with a 64 KiB payload, built
// and opened through the message filters in memory, each beside the same
// work done directly by OpenSSL EVP or zlib over the same bytes (the plain
// message's serialisation, which is also the figure of bytes processed). The
// sending side is one envelope made from the message; the receiving side
// unpacks one envelope and reads the message out of it.
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "bench/ZyrpBenchEvp.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"

namespace {

using _zyr::proto::msg::ZyrpCompressedMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpSecureMessage;
using zyrptest::BlobMessage;
using zyrptest::Bytes;
using zyrptest::ZyrpMessageIOFilter;

constexpr size_t PAYLOAD = 64 * 1024;
using zyrbench::Evp;
const uint8_t* const KEY = zyrbench::EVP_KEY;
const uint8_t* const AAD = zyrbench::EVP_AAD;
constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t AES_256_CBC = 0x08;
constexpr uint8_t SHA_256 = 7;
constexpr uint16_t DEFAULT_LEVEL = 0x0001;

// The payload of the message every iteration sends, and that message's
// serialisation. A message writes itself only once, so each envelope is
// made from a new one; the payload moves into it and back.
struct Plain {
    Bytes payload = zyrptest::compressible(PAYLOAD);
    const Bytes wire = zyrptest::wireOf(payload);
};

// Reads the carried message out of io into a buffer kept across reads.
class Receiver {
public:
    void read(ZyrpMessageIOFilter* io) {
        zyrptest::readBlobInto(io, _buffer);
        benchmark::DoNotOptimize(_buffer.data());
    }

private:
    Bytes _buffer;
};

// The envelope that writing a message through out makes, with
// take(filter) taking it from the filter.
template <class Take>
auto envelopeOf(ZyrpMessageIOFilter* out, Plain& plain, Take take) {
    BlobMessage message(std::move(plain.payload));
    message.s_send(out);
    std::unique_ptr<std::remove_pointer_t<decltype(take(out))>> envelope(take(out));
    envelope->takeSource();  // the message above
    plain.payload = std::move(message.payload);
    return envelope;
}

std::unique_ptr<ZyrpSecureMessage> seal(ZyrpMessageIOFilter* out, Plain& plain) {
    return envelopeOf(out, plain, [](auto* io) { return io->getEncryptionFilter()->takeEncrypted(); });
}

std::unique_ptr<ZyrpCompressedMessage> deflated(ZyrpMessageIOFilter* out, Plain& plain) {
    return envelopeOf(out, plain, [](auto* io) { return io->getCompressionFilter()->takeCompressed(); });
}

void processed(benchmark::State& state, const Plain& plain) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.wire.size()));
}

std::unique_ptr<ZyrpMessageIOFilter> encryption(uint8_t cipher) {
    return std::unique_ptr<ZyrpMessageIOFilter>(
        ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, KEY, 32, SHA_256, false, AAD, 8));
}
std::unique_ptr<ZyrpMessageIOFilter> decryption(uint8_t cipher) {
    return std::unique_ptr<ZyrpMessageIOFilter>(
        ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, KEY, 32, SHA_256, false, AAD, 8));
}

void BM_SecureSeal(benchmark::State& state, uint8_t cipher) {
    Plain plain;
    auto out = encryption(cipher);
    for (auto _ : state) benchmark::DoNotOptimize(seal(out.get(), plain));
    processed(state, plain);
}

// How many envelopes each opening benchmark seals ahead and opens in turn,
// so that both read their ciphertext from beyond the caches alike.
constexpr size_t SEALED_AHEAD = 256;

// Envelopes sealed ahead, as many as the iterations can take in turn:
// each is opened once, in sequence order. Sealing and freeing them is not
// timed.
void BM_SecureOpen(benchmark::State& state, uint8_t cipher) {
    Plain plain;
    auto out = encryption(cipher);
    auto in = decryption(cipher);
    Receiver receiver;
    std::vector<std::unique_ptr<ZyrpSecureMessage>> sealed;
    size_t next = 0;
    for (auto _ : state) {
        if (next == sealed.size()) {
            state.PauseTiming();
            sealed.clear();
            next = 0;
            for (size_t i = 0; i < SEALED_AHEAD; ++i) sealed.push_back(seal(out.get(), plain));
            state.ResumeTiming();
        }
        in->getDecryptionFilter()->setEncrypted(sealed[next++].get());
        receiver.read(in.get());
    }
    processed(state, plain);
}

BENCHMARK_CAPTURE(BM_SecureSeal, aes128_gcm, AES_128_GCM);
BENCHMARK_CAPTURE(BM_SecureSeal, aes256_cbc_hmac_sha256, AES_256_CBC);
BENCHMARK_CAPTURE(BM_SecureOpen, aes128_gcm, AES_128_GCM);
BENCHMARK_CAPTURE(BM_SecureOpen, aes256_cbc_hmac_sha256, AES_256_CBC);

void BM_EvpSeal(benchmark::State& state, bool gcm) {
    Plain plain;
    Evp evp(gcm);
    Bytes out(plain.wire.size() + 32);
    uint8_t iv[16] = {}, tag[32];
    for (auto _ : state) {
        ++iv[0];
        benchmark::DoNotOptimize(evp.run(1, iv, plain.wire.data(), plain.wire.size(), out.data(), tag));
    }
    processed(state, plain);
}

// Opens as many ciphertexts in turn as BM_SecureOpen does, each into the
// one output buffer.
void BM_EvpOpen(benchmark::State& state, bool gcm) {
    Plain plain;
    Evp evp(gcm);
    std::vector<Bytes> sealed(SEALED_AHEAD, Bytes(plain.wire.size() + 32));
    Bytes out(plain.wire.size() + 32);
    const uint8_t iv[16] = {7};
    uint8_t tag[32];
    int n = 0;
    for (Bytes& s : sealed) n = evp.run(1, iv, plain.wire.data(), plain.wire.size(), s.data(), tag);
    size_t next = 0;
    for (auto _ : state) {
        if (evp.run(0, iv, sealed[next].data(), static_cast<size_t>(n), out.data(), tag) < 0) {
            state.SkipWithError("did not open");
            break;
        }
        next = (next + 1) % SEALED_AHEAD;
    }
    processed(state, plain);
}

BENCHMARK_CAPTURE(BM_EvpSeal, aes128_gcm, true);
BENCHMARK_CAPTURE(BM_EvpSeal, aes256_cbc_hmac_sha256, false);
BENCHMARK_CAPTURE(BM_EvpOpen, aes128_gcm, true);
BENCHMARK_CAPTURE(BM_EvpOpen, aes256_cbc_hmac_sha256, false);

void BM_CompressedDeflate(benchmark::State& state) {
    Plain plain;
    std::unique_ptr<ZyrpMessageIOFilter> out(ZyrpMessageIOFilter::createCompressionIOFilter(DEFAULT_LEVEL));
    for (auto _ : state) benchmark::DoNotOptimize(deflated(out.get(), plain));
    processed(state, plain);
}

void BM_CompressedInflate(benchmark::State& state) {
    Plain plain;
    std::unique_ptr<ZyrpMessageIOFilter> out(ZyrpMessageIOFilter::createCompressionIOFilter(DEFAULT_LEVEL));
    std::unique_ptr<ZyrpMessageIOFilter> in(ZyrpMessageIOFilter::createDecompressionIOFilter());
    auto envelope = deflated(out.get(), plain);
    Receiver receiver;
    for (auto _ : state) {
        in->getDecompressionFilter()->setCompressed(envelope.get());
        receiver.read(in.get());
    }
    processed(state, plain);
}

void BM_ZlibCompress2(benchmark::State& state) {
    Plain plain;
    Bytes out(compressBound(plain.wire.size()));
    for (auto _ : state) {
        uLongf n = out.size();
        compress2(out.data(), &n, plain.wire.data(), plain.wire.size(), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    processed(state, plain);
}

void BM_ZlibUncompress(benchmark::State& state) {
    Plain plain;
    Bytes packed(compressBound(plain.wire.size())), out(plain.wire.size());
    uLongf n = packed.size();
    compress2(packed.data(), &n, plain.wire.data(), plain.wire.size(), Z_DEFAULT_COMPRESSION);
    for (auto _ : state) {
        uLongf m = out.size();
        uncompress(out.data(), &m, packed.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    processed(state, plain);
}

BENCHMARK(BM_CompressedDeflate);
BENCHMARK(BM_ZlibCompress2);
BENCHMARK(BM_CompressedInflate);
BENCHMARK(BM_ZlibUncompress);

}  // namespace
