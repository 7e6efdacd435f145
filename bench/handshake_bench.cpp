// The whole handshake between the requesting and the accepting session of
// this engine, built, negotiated and torn down over a fresh loop-back TCP
// pair (and over the in-process loop-back), beside the raw floor: as many
// TCP round trips of small messages as the handshake makes (WELCOME, HELLO,
// and the RESPONSE and REQUEST pairs of the negotiation). The sessions here
// run without a server key and without authentication, so no RSA operation
// is in the figure: the four that a key exchange adds are measured beside it
// with OpenSSL (the accepting side signs the session key with the server key
// and unwraps the master key, the requesting side verifies the signature and
// wraps the master key); the session key pair the accepting side makes per
// session is measured in session_key_bench.cpp.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpClientProperties.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using namespace _zyr::proto;

ZyrpSessionProperties* serverProperties() {
    auto* props = ZyrpSessionProperties::createInstance(1);
    props->addMessageDigestAlgorithm(7);
    props->addBlockCipherTransformation(0x25);
    props->addBlockCipherTransformation(1);
    return props;
}

ZyrpSessionProperties* clientProperties() {
    ZyrpSessionProperties* props = zyrsesstest::clientProperties("127.0.0.1");
    props->setAcceptUnverifiedServer(true);
    return props;
}

// One handshake; false when a side was not established.
bool handshake(bool loopback) {
    zyrttest::LoopbackPair pair;
    _zyr::transport::ZyrtLocalLoopbackChannel channel;
    zyrsesstest::ScriptedBackEnd backEnd;
    backEnd.required = false;
    zyrsesstest::QuietIntercepter serverIntercepter;
    bool serverEstablished = false;
    std::thread server([&] {
        try {
            std::unique_ptr<ZyrpServerSession> accepting(
                loopback
                    ? ZyrpServerSession::buildAsLocalLoopback(channel.getServer(),
                                                              ZyrpSessionChannelDefaultHandler::createInstance(),
                                                              serverProperties(), &serverIntercepter)
                    : ZyrpServerSession::buildInSocket(pair.server, ZyrpSessionChannelDefaultHandler::createInstance(),
                                                       serverProperties(), &serverIntercepter, &backEnd));
            accepting->setTransportTimeout(30);
            std::unique_ptr<ZyrpSession> session(accepting->negotiate(nullptr));
            serverEstablished = session->isEstablished();
        } catch (const sefo::_rt::SefoException&) {}
        ::shutdown(pair.server, SHUT_RDWR);
    });
    bool clientEstablished = false;
    zyrsesstest::QuietIntercepter intercepter;
    zyrsesstest::TestOperation operation(0, 1);
    try {
        std::unique_ptr<ZyrpSession> session(
            loopback ? ZyrpSession::buildAsLocalLoopback(channel.getClient(), clientProperties(), &intercepter, nullptr)
                     : ZyrpSession::buildInSocket(pair.client, clientProperties(), &intercepter, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr));
        session->negotiate(&operation);
        clientEstablished = session->isEstablished();
    } catch (const sefo::_rt::SefoException&) {}
    ::shutdown(pair.client, SHUT_RDWR);
    server.join();
    return clientEstablished && serverEstablished;
}

void runHandshakes(benchmark::State& state, bool loopback) {
    zyrsesstest::BothSidesSystemScope system;
    for (auto _ : state) {
        if (!handshake(loopback)) {
            state.SkipWithError("the handshake did not establish both sides");
            break;
        }
    }
}

void BM_HandshakeTcpPlain(benchmark::State& state) {
    runHandshakes(state, false);
}
BENCHMARK(BM_HandshakeTcpPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandshakeLoopback(benchmark::State& state) {
    runHandshakes(state, true);
}
BENCHMARK(BM_HandshakeLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: a fresh TCP pair, a peer thread and three round trips of
// 64-byte messages, as the handshake makes.
void BM_HandshakeFloorTcpRoundTrips(benchmark::State& state) {
    char buffer[64] = {};
    auto exactly = [](int fd, char* data, size_t size, bool send) {
        for (size_t done = 0; done < size;) {
            const ssize_t n =
                send ? ::send(fd, data + done, size - done, MSG_NOSIGNAL) : ::recv(fd, data + done, size - done, 0);
            if (n <= 0) throw std::runtime_error("round trip");
            done += static_cast<size_t>(n);
        }
    };
    for (auto _ : state) {
        zyrttest::LoopbackPair pair;
        std::thread peer([&] {
            char echo[64];
            for (int i = 0; i < 3; ++i) {
                exactly(pair.server, echo, sizeof echo, false);
                exactly(pair.server, echo, sizeof echo, true);
            }
        });
        for (int i = 0; i < 3; ++i) {
            exactly(pair.client, buffer, sizeof buffer, true);
            exactly(pair.client, buffer, sizeof buffer, false);
        }
        peer.join();
        ::close(pair.client);
    }
}
BENCHMARK(BM_HandshakeFloorTcpRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// One RSA-2048 operation of a key exchange, PKCS #1 v1.5 with SHA-256 as the
// server's proof uses.
enum class RsaStep { SIGN, VERIFY, WRAP, UNWRAP };

void BM_HandshakeRsa2048(benchmark::State& state) {
    const auto step = static_cast<RsaStep>(state.range(0));
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr) {
        state.SkipWithError("no RSA key");
        return;
    }
    unsigned char digest[32] = {1};
    unsigned char masterKey[32] = {2};
    unsigned char signature[256];
    size_t signatureLength = sizeof signature;
    unsigned char wrapped[256];
    size_t wrappedLength = sizeof wrapped;
    unsigned char unwrapped[256];
    auto context = [key](int (*init)(EVP_PKEY_CTX*)) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        return ctx;
    };
    EVP_PKEY_CTX* sign = context(EVP_PKEY_sign_init);
    EVP_PKEY_CTX_set_signature_md(sign, EVP_sha256());
    EVP_PKEY_CTX* verify = context(EVP_PKEY_verify_init);
    EVP_PKEY_CTX_set_signature_md(verify, EVP_sha256());
    EVP_PKEY_CTX* wrap = context(EVP_PKEY_encrypt_init);
    EVP_PKEY_CTX* unwrap = context(EVP_PKEY_decrypt_init);
    EVP_PKEY_sign(sign, signature, &signatureLength, digest, sizeof digest);
    EVP_PKEY_encrypt(wrap, wrapped, &wrappedLength, masterKey, sizeof masterKey);
    for (auto _ : state) {
        size_t length = sizeof unwrapped;
        switch (step) {
            case RsaStep::SIGN:
                EVP_PKEY_sign(sign, unwrapped, &length, digest, sizeof digest);
                break;
            case RsaStep::VERIFY:
                benchmark::DoNotOptimize(EVP_PKEY_verify(verify, signature, signatureLength, digest, sizeof digest));
                break;
            case RsaStep::WRAP:
                EVP_PKEY_encrypt(wrap, unwrapped, &length, masterKey, sizeof masterKey);
                break;
            case RsaStep::UNWRAP:
                EVP_PKEY_decrypt(unwrap, unwrapped, &length, wrapped, wrappedLength);
                break;
        }
        benchmark::DoNotOptimize(unwrapped);
    }
    for (EVP_PKEY_CTX* ctx : {sign, verify, wrap, unwrap}) EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
}
BENCHMARK(BM_HandshakeRsa2048)->ArgName("sign0_verify1_wrap2_unwrap3")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
