#pragma once
// Session handlers for the tests: one per role over fresh properties, a
// reach into the state that only the handshake sets, a real key exchange
// that loads the protected key, and recording listeners.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEvent.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEventListener.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerAuthHandler.h"
#include "engine/protocol/security/tests/ZyrpTwoCallBytes.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/SefoKeyPairGenerator.h"

namespace _zyr::proto {

// What the handshake sets and the tests need to set without one.
class ZyrpSessionHandlerTestAccess {
public:
    static void setApplicationIsolation(ZyrpSessionHandler& h, bool on) {
        h._applicationIsolationOnSessionNegotiation = on;
    }
    static void setAuthentication(ZyrpSessionHandler& h, bool finished, bool succeeded) {
        h._authenticationFinished = finished;
        h._authenticationSucceeded = succeeded;
    }
    static void setNegotiatingProtocolVersion(ZyrpSessionHandler& h, uint8_t version) {
        h._setNegotiatingProtocolVersion(version);
    }
    static void setValidatedProtocolVersion(ZyrpSessionHandler& h, uint8_t version) {
        h._setValidatedProtocolVersion(version);
    }
    static ZyrpSessionSecondaryChannelCluster* cluster(ZyrpSessionHandler& h) { return h._secondaryChannelCluster; }
    // The handshake steps that the routing hands the negotiation's messages.
    static ZyrpSessionClientHandshake& clientHandshake(ZyrpSessionHandler& h) { return h._clientHandshake; }
    static ZyrpSessionServerHandshake& serverHandshake(ZyrpSessionHandler& h) { return h._serverHandshake; }
    static void cachePassphrase(ZyrpSessionHandler& h, const char* passphrase) {
        h._passphraseCache = new char[std::strlen(passphrase) + 1];
        std::strcpy(h._passphraseCache, passphrase);
    }
    static bool hasPassphraseCache(const ZyrpSessionHandler& h) { return h._passphraseCache != nullptr; }
    static security::ZyrpProtectedKeyManager* keyManager(ZyrpSessionHandler& h) {
        return h._security.protectedKeyManager();
    }
    static bool hasKeyExchangeHandler(const ZyrpSessionHandler& h) {
        return h._security.keyExchangeHandler() != nullptr;
    }
    // Which of the requesting-side and accepting-side certificate and
    // authentication handlers exist, as "sc sa cc ca" flags.
    static std::string certAndAuthHandlers(const ZyrpSessionHandler& h) {
        return std::string(h._security.sessServerCertHandler() ? "1" : "0") +
               (h._security.servSessServerCertHandler() ? "1" : "0") +
               (h._security.sessClientAuthHandler() ? "1" : "0") +
               (h._security.servSessClientAuthHandler() ? "1" : "0");
    }
    static void prepareNop(ZyrpSessionHandler& h) { h._prepareNopMessage(); }
    static bool hasPendingNop(const ZyrpSessionHandler& h) { return h._pendingNop.load() != nullptr; }
    static bool isPausedByLocal(ZyrpSessionHandler& h) { return h._pauseHandler.isPausingByLocal(); }
    // True when the session was paused (and now is not).
    static bool endPeerPause(ZyrpSessionHandler& h) { return h._pauseHandler.unpause(false); }
    static void setEstablished(ZyrpSessionHandler& h) {
        h._negotiated = true;
        h._established = true;
    }
};

}  // namespace _zyr::proto

namespace zyrsesstest {

using _zyr::proto::ZyrpSessionChannelDefaultHandler;
using _zyr::proto::ZyrpSessionChannelHandler;
using _zyr::proto::ZyrpSessionHandler;
using _zyr::proto::ZyrpSessionHandlerTestAccess;
using _zyr::proto::ZyrpSessionProperties;

// A back end that is never asked anything in these tests.
class SilentBackEnd : public _zyr::proto::security::ZyrpServerAuthHandler {
public:
    bool open(const void*, size_t) override { return true; }
    bool querySchemes(bool& required) override {
        required = false;
        return true;
    }
    bool queryChallenge(const char*, uint8_t*, size_t& length, int&) override {
        length = 0;
        return true;
    }
    bool respond(const uint8_t*, size_t, _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver*) override { return false; }
    std::string getUsername() override { return ""; }
    std::string getUserHomeDirectory() override { return ""; }
    uint16_t queryKelvCongestionModeFlags(uint16_t requested, uint16_t, uint16_t) override { return requested; }
    const _zyr::proto::security::ZyrpAccessRights* getAccessRightsToken() override { return nullptr; }
    void queryUmask(_zyr::proto::security::ZyrpPrivilegeSeparationUmask&) override {}
    const sefo::security::key::SefoPublicKey* getPublicKey() override { return nullptr; }
    std::string getAuthModuleName() override { return ""; }
    void close() override {}
};

enum class Role { Client, Server, LoopbackClient, LoopbackServer };

inline const char* roleName(Role role) {
    switch (role) {
        case Role::Client:
            return "client";
        case Role::Server:
            return "server";
        case Role::LoopbackClient:
            return "loop-back client";
        case Role::LoopbackServer:
            return "loop-back server";
    }
    return "";
}

class AuthenticationHeard : public _zyr::proto::interaction::listener::ZyrpAuthenticationEventListener {
public:
    void onStarted(const _zyr::proto::interaction::ZyrpAuthenticationEvent&) override {}
    void onAuthenticated(const _zyr::proto::interaction::ZyrpAuthenticationEvent& e) override {
        add("authenticated", e);
    }
    void onFailed(const _zyr::proto::interaction::ZyrpAuthenticationEvent& e) override { add("failed", e); }

    std::vector<std::string> heard;
    uint16_t lastReason = 0xFFFF;
    std::string lastUser, lastHost;

private:
    void add(const char* what, const _zyr::proto::interaction::ZyrpAuthenticationEvent& e) {
        heard.emplace_back(what);
        lastReason = e.getReason();
        lastUser = e.getUsername();
        lastHost = e.getHostname();
    }
};

class MessagesHeard : public _zyr::proto::ZyrpMessageEventListener {
public:
    void onNextMessage(const _zyr::proto::ZyrpMessageEvent&) override { ++nextMessages; }
    void onSent(const _zyr::proto::ZyrpMessageEvent&) override {}
    void onSendingFailed(const _zyr::proto::ZyrpMessageEvent&) override {}
    void onReceived(const _zyr::proto::ZyrpMessageEvent&) override {}
    void onNotified(const _zyr::proto::ZyrpMessageEvent&) override { ++notified; }

    std::atomic<int> nextMessages{0};
    std::atomic<int> notified{0};
};

// A new handler of the role over new properties and its own logging channel
// handler, as the sessions build it; the listeners are borrowed (null: none).
inline std::unique_ptr<ZyrpSessionHandler> makeHandler(Role role, ZyrpSessionProperties* properties = nullptr,
                                                       AuthenticationHeard* authentication = nullptr,
                                                       MessagesHeard* messages = nullptr) {
    static SilentBackEnd backEnd;
    if (properties == nullptr) properties = ZyrpSessionProperties::createInstance(1);
    properties->setRemoteHostname("peer.example.test");
    properties->setUsername("alice");
    ZyrpSessionChannelHandler* channels = ZyrpSessionChannelDefaultHandler::createInstance();
    switch (role) {
        case Role::Client:
            return std::unique_ptr<ZyrpSessionHandler>(ZyrpSessionHandler::createInstanceAsClient(
                properties, channels, nullptr, authentication, messages, nullptr, nullptr, nullptr, nullptr, nullptr));
        case Role::Server:
            return std::unique_ptr<ZyrpSessionHandler>(
                ZyrpSessionHandler::createInstanceAsServer(properties, channels, &backEnd));
        case Role::LoopbackClient:
            return std::unique_ptr<ZyrpSessionHandler>(
                ZyrpSessionHandler::createInstanceAsLocalLoopbackClient(properties, channels, nullptr));
        case Role::LoopbackServer:
            return std::unique_ptr<ZyrpSessionHandler>(
                ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(properties, channels));
    }
    return nullptr;
}

// One RSA pair for every test that needs a peer key.
inline const sefo::security::key::SefoKeyPair& peerKeyPair() {
    static const std::unique_ptr<sefo::security::key::SefoKeyPair> pair = [] {
        std::unique_ptr<sefo::security::key::SefoKeyPairGenerator> generator(
            sefo::security::key::SefoKeyPairGenerator::createInstance("RSA"));
        return std::unique_ptr<sefo::security::key::SefoKeyPair>(generator->createKeyPair());
    }();
    return *pair;
}

// The manager's bytes through the two-call size rule.
using zyrptest::twoCallBytes;

// A real key exchange: sender makes and wraps both keys for the peer key,
// receiver (when given) unwraps them with the private key; both then hold
// the same loaded data-encryption key.
inline void exchangeKeys(ZyrpSessionHandler& sender, ZyrpSessionHandler* receiver = nullptr) {
    using _zyr::proto::security::ZyrpProtectedKeyManager;
    ZyrpProtectedKeyManager& out = *ZyrpSessionHandlerTestAccess::keyManager(sender);
    out.generateProctectedKeyBytes(peerKeyPair().getPublic());
    if (receiver == nullptr) return;
    ZyrpProtectedKeyManager& in = *ZyrpSessionHandlerTestAccess::keyManager(*receiver);
    const std::string master = twoCallBytes([&](void* b, size_t c) { return out.getProtectedKeyBytes(b, c); });
    const std::string masterDigest =
        twoCallBytes([&](void* b, size_t c) { return out.getDeprotectionKeyDigest("SHA-512", b, c); });
    uint16_t slot = 0;
    const std::string data =
        twoCallBytes([&](void* b, size_t c) { return out.getProtectedDataEncryptionKeyBytes(b, c, &slot); });
    const std::string dataDigest =
        twoCallBytes([&](void* b, size_t c) { return out.getDeprotectionDataEncryptionKeyDigest("SHA-512", b, c); });
    in.notifyProtectedKeyBytes(master.data(), master.size(), "SHA-512", masterDigest.data(), masterDigest.size(),
                               peerKeyPair().getPrivate());
    in.notifyProtectedDataEncryptionKeyBytes(data.data(), data.size(), "SHA-512", dataDigest.data(), dataDigest.size(),
                                             slot);
}

inline uint16_t localPort(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Both sides of one session over a real TCP pair, each with its primary
// channel, the data-encryption key exchanged (client to server) and the
// server's port known.
struct TcpSession {
    std::unique_ptr<ZyrpSessionHandler> client, server;
    uint16_t serverPort = 0;

    TcpSession(ZyrpSessionProperties* clientProperties, ZyrpSessionProperties* serverProperties) {
        client = makeHandler(Role::Client, clientProperties);
        server = makeHandler(Role::Server, serverProperties);
        exchangeKeys(*server, client.get());
        zyrttest::LoopbackPair sockets;
        serverPort = localPort(sockets.server);
        client->buildPrimaryChannel(_zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
        server->buildPrimaryChannel(_zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sockets.server));
        sockets.client = -1;
        sockets.server = -1;
    }
};

}  // namespace zyrsesstest
