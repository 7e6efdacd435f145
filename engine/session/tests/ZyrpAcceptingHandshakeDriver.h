#pragma once
// One accepting-side session handler with the requesting peer's HELLO and
// REQUESTs played in by hand, over a scripted authentication back end. The
// handler's tests and the accepting-handshake fuzz target drive it.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpAccessRights.h"
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionServerManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerAuthHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSystemScope.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

namespace zyrsesstest {

// A system object whose version manager is the accepting side's, for the
// life of the scope.
using ServerSystemScope = SystemScope<_zyr::proto::ZyrpProtocolVersionServerManager>;

// The identity of this test process, as a back end names the user it let in.
class ProcessAccessRights : public _zyr::proto::security::ZyrpAccessRights {
public:
    uint32_t getUID() const override { return _uid; }
    uint32_t getGID() const override { return _gid; }
    int32_t getNumberOfGroups() const override { return 0; }
    uint32_t getGroup(int32_t) const override { return 0; }
    bool getLookupGroups() const override { return false; }
    const std::string& getUsername() const override { return _name; }
    const sefo::_rt::SefoUserSecurityContext& getUserSecurityContext() const override { return *_context; }

private:
    uint32_t _uid = ::getuid();
    uint32_t _gid = ::getgid();
    std::string _name = "alice";
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> _context{
        sefo::_rt::SefoUserSecurityContext::createInstance(_uid, _gid)};
};

// The parts of an authentication back end that the tests' back ends share:
// this process's identity for the user let in, no home directory, no key
// and the Kelv congestion modes as asked.
class TestBackEndBase : public _zyr::proto::security::ZyrpServerAuthHandler {
public:
    std::string user;

    bool open(const void*, size_t) override { return true; }
    std::string getUsername() override { return user; }
    std::string getUserHomeDirectory() override { return ""; }
    uint16_t queryKelvCongestionModeFlags(uint16_t requested, uint16_t, uint16_t) override { return requested; }
    const _zyr::proto::security::ZyrpAccessRights* getAccessRightsToken() override { return &_rights; }
    void queryUmask(_zyr::proto::security::ZyrpPrivilegeSeparationUmask&) override {}
    const sefo::security::key::SefoPublicKey* getPublicKey() override { return nullptr; }
    void close() override {}

private:
    ProcessAccessRights _rights;
};

// Asks for a password-like answer: the challenge is "challenge:" and the
// user name, the one right answer is `answer`.
class ScriptedBackEnd : public TestBackEndBase {
public:
    bool required = true;
    std::string answer = "open sesame";
    int challenges = 0;
    int answers = 0;

    bool querySchemes(bool& out) override {
        out = required;
        return true;
    }
    bool queryChallenge(const char* username, uint8_t* challenge, size_t& length, int& status) override {
        ++challenges;
        status = 0;
        user = username;
        const std::string text = "challenge:" + user;
        length = std::min(length, text.size());
        std::memcpy(challenge, text.data(), length);
        return true;
    }
    bool respond(const uint8_t* response, size_t length, _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver*) override {
        ++answers;
        return std::string(reinterpret_cast<const char*>(response), length) == answer;
    }
    std::string getAuthModuleName() override { return "scripted"; }
};

// The requesting peer's side of the handshake, message by message.
class AcceptingHandshake {
public:
    using Hello = _zyr::proto::msg::ZyrpHelloMessage;
    using Request = _zyr::proto::msg::ZyrpRequestMessage;
    using Response = _zyr::proto::msg::ZyrpResponseMessage;
    using Welcome = _zyr::proto::msg::ZyrpWelcomeMessage;

    static constexpr uint8_t CURRENT_VERSION = 0x19;
    static constexpr uint16_t UTF8_CODE_PAGE = 65001;

    // Over the network with the back end, or on the loop-back (null); the
    // session-level operation negotiates.
    explicit AcceptingHandshake(TestBackEndBase* backEnd, int maximumTries = 3) {
        auto* properties = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        properties->setMaximumAuthenticationTries(maximumTries);
        _handler.reset(backEnd == nullptr
                           ? _zyr::proto::ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(properties, nullptr)
                           : _zyr::proto::ZyrpSessionHandler::createInstanceAsServer(properties, nullptr, backEnd));
        _handler->loadOperationHandler(&_operation);
    }

    _zyr::proto::ZyrpSessionHandler& handler() { return *_handler; }

    // The WELCOME the handler sends, counted as sent.
    std::unique_ptr<Welcome> welcome() {
        Welcome* out = nullptr;
        _handler->nextWelcome(&out, nullptr);
        std::unique_ptr<Welcome> owned(out);
        _handler->completeWelcome(out);
        return owned;
    }

    static std::unique_ptr<Hello> hello(uint8_t version, const std::string& user) {
        std::unique_ptr<Hello> m(Hello::createInstance(true));
        m->setProtocolVersion(version);
        m->setEncoding(UTF8_CODE_PAGE);
        if (!user.empty()) {
            m->setChallengeResponse(false, 0, nullptr, static_cast<uint16_t>(user.size()), user.data());
        }
        return m;
    }

    static std::unique_ptr<Request> answer(const std::string& bytes, uint8_t version = CURRENT_VERSION) {
        std::unique_ptr<Request> m(Request::createInstance(true));
        m->setProtocolVersion(version);
        m->setChallengeResponse(false, static_cast<uint16_t>(bytes.size()), bytes.data(), 0, nullptr);
        return m;
    }

    void notify(Hello& m) { _handler->notifyHello(&m); }
    void notify(Request& m) { _handler->notifyRequest(&m); }

    // The next negotiation RESPONSE the handler sends, counted as sent;
    // null when it has none.
    std::unique_ptr<Response> response() {
        std::unique_ptr<Response> owned(
            _handler->nextMessage(_zyr::transport::ZyrtMessageKind::RESPONSE).take<Response>().release());
        if (owned) _handler->completeResponse(owned.get());
        return owned;
    }

    TestOperation& operation() { return _operation; }

private:
    TestOperation _operation{0, 1};
    std::unique_ptr<_zyr::proto::ZyrpSessionHandler> _handler;
};

}  // namespace zyrsesstest
