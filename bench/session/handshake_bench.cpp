// The whole handshake between the requesting and the accepting session of
// this engine, built, negotiated and torn down over a fresh loop-back TCP
// pair (and over the in-process loop-back), beside the raw floor: as many
// TCP round trips of small messages as the handshake makes (WELCOME, HELLO,
// and the RESPONSE and REQUEST pairs of the negotiation).
//
// The plain run has no server key and no authentication. The keyed run is
// the handshake as a real client makes it: the accepting side proves itself
// with an RSA-2048 key and certificate that the requesting side trusts, the
// two exchange a session key, the requesting side settles AES-GCM and
// answers a password challenge. Its RSA share is measured beside it with
// OpenSSL: the accepting side signs the session key with the server key and
// unwraps the master key, the requesting side verifies the signature and
// wraps the master key; the session key pair the accepting side makes per
// session comes from its reserve (session_key_bench.cpp).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpClientProperties.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "testsupport/TempDir.h"
#include "testsupport/echo/EchoOperation.h"
#include "testsupport/server/FileAuthBackEnd.h"

namespace {

using namespace _zyr::proto;

constexpr uint8_t CIPHER_AES_GCM = 0x31;
const char* const PASSWORD = "open sesame";

enum class Handshake { TCP_PLAIN, TCP_KEYED, TCP_KEYED_FIRST_OPERATION, LOOPBACK };

bool keyed(Handshake kind) {
    return kind == Handshake::TCP_KEYED || kind == Handshake::TCP_KEYED_FIRST_OPERATION;
}

// The accepting side's RSA-2048 key and its self-signed certificate for
// 127.0.0.1, and the user file, made once for the process. The process's key
// store holds the key for the accepting side and the certificate as the
// requesting side's trust anchor.
class ServerCredentials {
public:
    static const ServerCredentials& get() {
        static const ServerCredentials made;
        return made;
    }
    const zyrtest::PasswordFile& passwords() const { return _passwords; }
    // Puts the key and the trust anchor into the process's key store.
    void load() const { _zyr::security::ZyrsKeyStore::setup(_key, _cert, "", _cert, ""); }

private:
    ServerCredentials() : _key(_dir.file("key.pem")), _cert(_dir.file("cert.pem")) {
        std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
        std::unique_ptr<X509, void (*)(X509*)> cert(X509_new(), X509_free);
        if (!key || !cert) throw std::runtime_error("no server key");
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert.get(), name);
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
        for (auto [nid, value] :
             {std::pair{NID_basic_constraints, "critical,CA:TRUE"}, std::pair{NID_subject_key_identifier, "hash"},
              std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            if (extension == nullptr) throw std::runtime_error("no certificate extension");
            X509_add_ext(cert.get(), extension, -1);
            X509_EXTENSION_free(extension);
        }
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("certificate not signed");
        writePem(_key,
                 [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
        writePem(_cert, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
        if (!_passwords.load(_dir.write("users", std::string("alice:") + PASSWORD + "\n")))
            throw std::runtime_error("no user file");
    }

    template <class Write>
    static void writePem(const std::string& path, Write write) {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
        if (!file || write(file.get()) != 1) throw std::runtime_error("cannot write " + path);
    }

    zyrtest::TempDir _dir;
    std::string _key;
    std::string _cert;
    zyrtest::PasswordFile _passwords;
};

ZyrpSessionProperties* serverProperties(Handshake kind) {
    auto* props = ZyrpSessionProperties::createInstance(1);
    props->addMessageDigestAlgorithm(7);
    if (keyed(kind)) {
        props->addCharacterTransferEncoding(65001);
        props->addBlockCipherTransformation(CIPHER_AES_GCM);
        props->setUseServerCertSecurity(true);
        props->setMaximumAuthenticationTries(1);
    } else {
        props->addBlockCipherTransformation(0x25);
        props->addBlockCipherTransformation(1);
    }
    return props;
}

ZyrpSessionProperties* clientProperties(Handshake kind) {
    ZyrpSessionProperties* props = zyrsesstest::clientProperties("127.0.0.1");
    if (keyed(kind)) {
        props->addBlockCipherTransformation(CIPHER_AES_GCM);
        props->setLocalPasswordAuthentication(true);
        props->setNumberOfPasswordPrompts(1);
        props->setPassphrase(PASSWORD);
    } else {
        props->setAcceptUnverifiedServer(true);
    }
    return props;
}

// One handshake (with the first operation: then one chunk there and back and
// both sessions ended); false when a side was not established or, keyed, did
// not settle AES-GCM, or the operation did not finish.
bool handshake(Handshake kind) {
    const bool firstOperation = kind == Handshake::TCP_KEYED_FIRST_OPERATION;
    const bool loopback = kind == Handshake::LOOPBACK;
    zyrttest::LoopbackPair pair;
    _zyr::transport::ZyrtLocalLoopbackChannel channel;
    zyrsesstest::ScriptedBackEnd anonymous;
    anonymous.required = false;
    zyrtest::FileAuthBackEnd passwords(ServerCredentials::get().passwords(), nullptr);
    _zyr::proto::security::ZyrpServerAuthHandler* backEnd =
        keyed(kind) ? static_cast<_zyr::proto::security::ZyrpServerAuthHandler*>(&passwords) : &anonymous;
    zyrsesstest::QuietIntercepter serverIntercepter;
    bool serverEstablished = false;
    std::thread server([&] {
        zyrtest::EchoOperation operation(false, 0, 0);
        try {
            std::unique_ptr<ZyrpServerSession> accepting(
                loopback
                    ? ZyrpServerSession::buildAsLocalLoopback(channel.getServer(),
                                                              ZyrpSessionChannelDefaultHandler::createInstance(),
                                                              serverProperties(kind), &serverIntercepter)
                    : ZyrpServerSession::buildInSocket(pair.server, ZyrpSessionChannelDefaultHandler::createInstance(),
                                                       serverProperties(kind), &serverIntercepter, backEnd));
            accepting->setTransportTimeout(30);
            std::unique_ptr<ZyrpSession> session(accepting->negotiate(&operation));
            serverEstablished = session->isEstablished() && (!firstOperation || operation.runOn(*session));
        } catch (const sefo::_rt::SefoException&) {}
        ::shutdown(pair.server, SHUT_RDWR);
    });
    bool clientEstablished = false;
    zyrsesstest::QuietIntercepter intercepter;
    zyrtest::EchoOperation operation(true, 1, 64);
    try {
        std::unique_ptr<ZyrpSession> session(
            loopback
                ? ZyrpSession::buildAsLocalLoopback(channel.getClient(), clientProperties(kind), &intercepter, nullptr)
                : ZyrpSession::buildInSocket(pair.client, clientProperties(kind), &intercepter, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        session->negotiate(&operation);
        clientEstablished =
            session->isEstablished() &&
            (!keyed(kind) || session->getProperties()->getBlockCipherTransformation() == CIPHER_AES_GCM) &&
            (!firstOperation || (operation.runOn(*session) && operation.echoed() == 1));
    } catch (const sefo::_rt::SefoException&) {}
    ::shutdown(pair.client, SHUT_RDWR);
    server.join();
    return clientEstablished && serverEstablished;
}

// Spaced: sessions arrive slower than the accepting side makes its session
// key pairs, so each finds a spare ready; back to back, each waits for the
// pair being made.
void runHandshakes(benchmark::State& state, Handshake kind, bool spaced = false) {
    zyrsesstest::BothSidesSystemScope system;
    if (keyed(kind)) ServerCredentials::get().load();
    for (auto _ : state) {
        if (spaced) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            state.ResumeTiming();
        }
        if (!handshake(kind)) {
            state.SkipWithError("the handshake did not establish both sides");
            break;
        }
    }
}

void BM_HandshakeTcpPlain(benchmark::State& state) {
    runHandshakes(state, Handshake::TCP_PLAIN);
}
BENCHMARK(BM_HandshakeTcpPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Server key verified, session key exchanged, AES-GCM and a password.
void BM_HandshakeTcpKeyExchangePassword(benchmark::State& state) {
    runHandshakes(state, Handshake::TCP_KEYED, state.range(0) != 0);
}
BENCHMARK(BM_HandshakeTcpKeyExchangePassword)->ArgName("spaced")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandshakeTcpKeyExchangePassword)
    ->ArgName("spaced")
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same, from the connect to the end of both sessions, with the first
// operation's exchange after the handshake.
void BM_ConnectHandshakeFirstOperation(benchmark::State& state) {
    runHandshakes(state, Handshake::TCP_KEYED_FIRST_OPERATION, state.range(0) != 0);
}
BENCHMARK(BM_ConnectHandshakeFirstOperation)->ArgName("spaced")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConnectHandshakeFirstOperation)
    ->ArgName("spaced")
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HandshakeLoopback(benchmark::State& state) {
    runHandshakes(state, Handshake::LOOPBACK);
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
