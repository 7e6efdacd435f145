/*
 * Checks a session's property record through its public calls: defaults, question handlers,
 * indexed lists, option bits, key and pass phrase storage, user identity, and refused input. Each
 * test builds its own record, sets values and reads them back, often changing or destroying the
 * source in between to show that the record keeps its own copy. Tests on the PropertiesLog fixture
 * also count captured log lines, which start empty for each test and add up within it. Several
 * checks depend on the order of calls, since later calls act on what earlier ones stored.
 */
#include "engine/session/properties/ZyrpSessionProperties.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventHandler.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::ZyrpSessionSecondaryChannelServiceProperties;
using _zyr::proto::security::ZyrpPrivilegeSeparationUmask;

namespace {

// Tests that count log lines use this fixture under its own suite name, because GoogleTest does
// not let TEST and TEST_F share one suite.
class PropertiesLog : public session_log_capture::SessionLogCapture {};

namespace ih = _zyr::proto::interaction;

// Answers with a fixed text, or not at all when it has none; keeps what it
// was asked.
class FixedUsername : public ih::handler::ZyrpUsernameInputEventHandler {
public:
    const char* answer = nullptr;
    std::string askedHost;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ih::ZyrpUsernameInputEvent& e) override {
        askedHost = e.getHostname();
        // A null return stands for no response, which makes requestUsername keep the old name and
        // log that none was found.
        return answer ? ih::ZyrpUsernameInputEventResponse::createInstance(answer) : nullptr;
    }
};

class FixedPassphrase : public ih::handler::ZyrpPassphraseInputEventHandler {
public:
    const char* answer = nullptr;
    std::vector<std::string> asked;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ih::ZyrpPassphraseInputEvent& e) override {
        // The whole list is replaced on each question, so it holds just the latest one, in the
        // order host, user, prompt, pre-prompt.
        asked = {e.getHostname(), e.getUsername(), e.getPromptMessage(), e.getPrePromptMessage()};
        return answer ? ih::ZyrpPassphraseInputEventResponse::createInstance(answer) : nullptr;
    }
};

// Turns a refused call into its message text so that it can be compared. Only
// SefoIllegalArgumentException is caught; another exception type escapes and fails the test. The
// fallback text matches none of the expected messages, so a call that wrongly succeeds is noticed
// too.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        return e.getMessage();
    }
    return "(no exception)";
}

TEST(ZyrpSessionProperties, DefaultRecordHasNoLimitAndEmptyLists) {
    ZyrpSessionProperties p;
    // All 32 bits set is the largest value of the type, which is how a record without a limit
    // reads.
    EXPECT_EQ(p.getMultipleConnectionDegreeMaximum(), 0xFFFFFFFFu);
    EXPECT_EQ(p.getApplicationType(), 0);
    EXPECT_EQ(p.getNumberOfCharacterTransferEncodings(), 0u);
    EXPECT_EQ(p.getNumberOfMessageDigestAlgorithms(), 0u);
    EXPECT_EQ(p.getNumberOfBlockCipherTransformations(), 0u);
    EXPECT_EQ(p.getNumberOfSecondaryChannelServiceProperties(), 0u);
    EXPECT_FALSE(p.hasUserSecurityContext());
    EXPECT_FALSE(p.getUmask().isAvailable());
    std::unique_ptr<ZyrpSessionProperties> made(ZyrpSessionProperties::createInstance(0x4f));
    EXPECT_EQ(made->getApplicationType(), 0x4f);
}

// Comparing addresses proves that two calls return the same object, not equal ones. The
// dynamic_cast gives null unless the object really is the default handler or derives from it.
TEST(ZyrpSessionProperties, DefaultQuestionHandlersAreSharedConsoleOnes) {
    EXPECT_EQ(&ZyrpSessionProperties::USERNAME_INPUT_DEFAULT_HANDLER_(),
              &ZyrpSessionProperties::USERNAME_INPUT_DEFAULT_HANDLER_());
    EXPECT_NE(dynamic_cast<ih::handler::ZyrpPassphraseInputEventDefaultHandler*>(
                  &ZyrpSessionProperties::PASSPHRASE_INPUT_DEFAULT_HANDLER_()),
              nullptr);
}

TEST_F(PropertiesLog, QuestionsTakeTheAnswerOrKeepTheValue) {
    FixedUsername names;
    FixedPassphrase phrases;
    // The record gets pointers to handlers on the stack. They are declared before it and so
    // outlive it, and changing their answer later takes effect on the next request.
    std::unique_ptr<ZyrpSessionProperties> p(ZyrpSessionProperties::createInstance(1, &names, &phrases));
    p->setRemoteHostname("host.example");
    p->setUsername("before");
    p->requestUsername();
    EXPECT_EQ(p->getUsername(), "before");
    EXPECT_EQ(names.askedHost, "host.example");
    EXPECT_EQ(countContaining("The response of entering user name was not found."), 1u);
    names.answer = "alice";
    p->requestUsername();
    EXPECT_EQ(p->getUsername(), "alice");

    p->setPassphrase("old");
    p->requestPassphrase();
    EXPECT_EQ(p->getPassphrase(), "old");
    // The question carries the record's current values: the user is already "alice" from the
    // answered request above, and both prompts are empty when no text is passed.
    EXPECT_EQ(phrases.asked, (std::vector<std::string>{"host.example", "alice", "", ""}));
    EXPECT_EQ(countContaining("The response of entering pass phrase was not found."), 1u);
    phrases.answer = "n3w-pass";
    p->requestPassphrase("Passphrase for key", "Key file k", true);
    EXPECT_EQ(p->getPassphrase(), "n3w-pass");
    EXPECT_EQ(phrases.asked, (std::vector<std::string>{"host.example", "alice", "Passphrase for key", "Key file k"}));
    // The capture includes DEBUG lines, so this also holds debug output to the rule that the pass
    // phrase is never logged.
    for (const auto& line : recorded()) EXPECT_EQ(line.find("n3w-pass"), std::string::npos) << line;
}

TEST(ZyrpSessionProperties, IndexedListsKeepOrderAndNameTheirList) {
    ZyrpSessionProperties p;
    ZyrpSessionSecondaryChannelServiceProperties target;
    struct Case {
        std::function<void()> lookup;
        const char* text;
    };
    // The lists are still empty here, so index 0 is already one past the end. Each list has its
    // own message, which tells the caller which lookup went wrong.
    const std::vector<Case> cases = {
        {[&] { p.getCharacterTransferEncoding(uint64_t{0}); },
         "The given index of an encoding is over the number of them saved."},
        {[&] { p.getMessageDigestAlgorithm(uint64_t{0}); },
         "The given index of an algorithm of digest is over the number of them saved."},
        {[&] { p.getBlockCipherTransformation(uint64_t{0}); },
         "The given index of a transformation for cipher is over the number of them saved."},
        {[&] { p.querySecondaryChannelServiceProperties(0, target); },
         "The given index of secondary channel service properties is over the number of them saved."},
    };
    for (const auto& c : cases) EXPECT_EQ(messageOf(c.lookup), c.text);

    p.addMessageDigestAlgorithm(7);
    p.addMessageDigestAlgorithm(9);
    p.addCharacterTransferEncoding(65001);
    p.addBlockCipherTransformation(25);
    p.addBlockCipherTransformation(2);
    // Indexes count from zero in the order of adding: 7 sits at 0 and 9 at 1, so with two entries
    // index 2 is the first one refused.
    EXPECT_EQ(p.getMessageDigestAlgorithm(uint64_t{1}), 9);
    EXPECT_EQ(p.getCharacterTransferEncoding(uint64_t{0}), 65001);
    EXPECT_EQ(p.getBlockCipherTransformation(uint64_t{1}), 2);
    EXPECT_EQ(messageOf([&] { p.getMessageDigestAlgorithm(uint64_t{2}); }),
              "The given index of an algorithm of digest is over the number of them saved.");
    // The chosen values sit beside the lists, not in them.
    p.setMessageDigset(7, 256);
    // Without an index the getter returns the chosen algorithm; with one it reads the list.
    EXPECT_EQ(p.getMessageDigestAlgorithm(), 7);
    EXPECT_EQ(p.getMessageDigestLengthInBits(), 256);
}

TEST(ZyrpSessionProperties, SecondaryChannelOffersAreClonedAndCopiedOut) {
    ZyrpSessionProperties p;
    // The arguments are, in order: degree, base port, TCP, Kelv, Kelv port, WSS, WS, receive
    // buffer size, host name, and whether multiple ports count up from the base.
    ZyrpSessionSecondaryChannelServiceProperties offer(4, 3000, true, true, 4000, false, true, 65536, "h1", true);
    p.addSecondaryChannelServiceProperties(offer);
    // Overwriting the caller's object after the add would show up in the query below if the record
    // had kept a reference to it.
    offer.setup(1, 1, false, false, 1, false, false, 1, "changed later", false);
    ZyrpSessionSecondaryChannelServiceProperties out;
    p.querySecondaryChannelServiceProperties(0, out);
    EXPECT_EQ(out.getMultipleDegree(), 4);
    EXPECT_EQ(out.getBasePort(), 3000);
    EXPECT_TRUE(out.isTcp() && out.isKelv() && !out.isWss() && out.isWs() && out.isMultiplePortFromBase());
    EXPECT_EQ(out.getBaseKelvPort(), 4000);
    EXPECT_EQ(out.getRecvBufferSize(), 65536u);
    EXPECT_EQ(out.getHostname(), "h1");
}

TEST(ZyrpSessionProperties, OptionWordMasks) {
    ZyrpSessionProperties p;
    // An empty mask asks for nothing and so is met even by a record without options.
    EXPECT_TRUE(p.hasOptions(0));
    p.setOptions(0x80000000u);
    // The bits asked for must all be set: 0x80000000 alone does not satisfy 0x80000001. The top
    // bit by itself makes isNoApplicationIO true.
    EXPECT_FALSE(p.hasOptions(0x80000001u));
    EXPECT_TRUE(p.isNoApplicationIO());
    p.setNoApplicationIO(3, 1024, true, false, false, 10);
    p.clearOptions(0xFFFFFFFFu);
    EXPECT_EQ(p.getOptionsAsInt(), 0u);
    EXPECT_FALSE(p.isNoApplicationIO());
    // Clearing the option bits switches the mode off but leaves its parameters, so the file count
    // is still 3.
    EXPECT_EQ(p.getNoApplicationIONumberOfFiles(), 3u);
    p.setOptionsAsInt(0x20000001u);
    EXPECT_TRUE(p.hasOptions(ZyrpSessionProperties::OPTION_CANONICAL_DOCUMENT_POINTS_));
}

TEST_F(PropertiesLog, PeerProtocolVersionOnlyRises) {
    ZyrpSessionProperties p;
    p.setPeerProtocolVersion(0);
    EXPECT_EQ(p.getPeerProtocolVersion(), 0);
    // The version packs major and minor as major * 8 + minor: 0x19 is 25 = 3 * 8 + 1, and 0x18 is
    // 24 = 3 * 8 + 0. The lower value that follows is neither stored nor logged.
    p.setPeerProtocolVersion(0x19);  // 3.1
    p.setPeerProtocolVersion(0x18);  // 3.0
    EXPECT_EQ(p.getPeerProtocolVersion(), 0x19);
    EXPECT_EQ(countContaining("set_peer_proto_ver ver=3.1"), 1u);
    EXPECT_EQ(countContaining("set_peer_proto_ver ver=3.0"), 0u);
}

TEST(ZyrpSessionProperties, LoginDescription) {
    ZyrpSessionProperties p;
    std::string text = "old";
    // With no user name set the description falls back to "anonymous". The flag decides whether a
    // space goes before the bracketed module name.
    EXPECT_EQ(p.queryLoginUsernameDescription(text, true), "anonymous");
    p.setUsername("alice");
    p.setAuthModuleName("pam");
    EXPECT_EQ(p.queryLoginUsernameDescription(text, true), "alice [pam]");
    EXPECT_EQ(p.queryLoginUsernameDescription(text, false), "alice[pam]");
    // The text is also written to the caller's string, replacing what was there rather than
    // appending to it.
    EXPECT_EQ(text, "alice[pam]");
}

TEST(ZyrpSessionProperties, SharedKeyIsCopiedAndHandedOverOnce) {
    ZyrpSessionProperties p;
    std::vector<uint8_t> key = {1, 2, 3, 4};
    p.setSharedKey(key.data(), 4);
    // Changing the source after the call shows that the record copied the bytes, since its first
    // byte stays 1.
    key[0] = 9;
    EXPECT_EQ(p.getSharedKeyLength(), 4);
    EXPECT_EQ(p.getSharedKeyPtr()[0], 1);
    // Taking the key passes ownership to the caller, who must release it with delete[], as this
    // unique_ptr does. The record's length drops to 0 with it, so a second take yields null
    // instead of the same pointer.
    std::unique_ptr<uint8_t[]> taken(p.takeSharedKeyPtr());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken[3], 4);
    EXPECT_EQ(p.getSharedKeyLength(), 0);
    EXPECT_EQ(p.takeSharedKeyPtr(), nullptr);
    EXPECT_EQ(p.getSharedKeyLength(), 0);
}

TEST(ZyrpSessionProperties, PassphraseIsErased) {
    ZyrpSessionProperties p;
    p.setPassphrase("secret one");
    p.setPassphrase("two");
    // The second value replaces the first entirely, although it is shorter.
    EXPECT_EQ(p.getPassphrase(), "two");
    p.erasePassphrase();
    EXPECT_TRUE(p.getPassphrase().empty());
}

TEST(ZyrpSessionProperties, UnixUserCopiesOnlyTheGroupsGiven) {
    ZyrpSessionProperties p;
    // A short table: reading 1000 entries from it would run past its end.
    const std::vector<uint32_t> groups = {10, 20, 30};
    p.setUnixUserPermission(1000, 100, 3, groups.data(), true, "alice");
    EXPECT_TRUE(p.hasUnixUserPermissioin());
    EXPECT_EQ(p.getUnixUserPermissioinNumGroups(), 3);
    EXPECT_EQ(p.getUnixUserPermissioinGroup(2), 30u);
    // Slots past the given count read as 0 up to index 999; index 1000 lies outside the fixed
    // table and throws.
    EXPECT_EQ(p.getUnixUserPermissioinGroup(3), 0u);
    EXPECT_EQ(p.getUnixUserPermissioinGroup(999), 0u);
    EXPECT_THROW(p.getUnixUserPermissioinGroup(1000), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(p.getUnixUserPermissionUsername(), "alice");

    std::vector<uint32_t> full(1000);
    // Values start at 1 so that the last slot holds 1000, which cannot be mistaken for the 0 of an
    // unfilled slot.
    for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint32_t>(i + 1);
    p.setUnixUserPermission(1, 1, 1000, full.data(), false, "bob");
    EXPECT_EQ(p.getUnixUserPermissioinGroup(999), 1000u);
    // The count must be checked before any copying, because the source holds just 1000 entries. A
    // null table with a nonzero count is refused with a different exception.
    EXPECT_THROW(p.setUnixUserPermission(1, 1, 1001, full.data(), false, "bob"),
                 sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(p.setUnixUserPermission(1, 1, 2, nullptr, false, "bob"), sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(p.getUnixUserPermissionUsername(), "bob");
}

TEST(ZyrpSessionProperties, SecurityContextIsClonedAndRequired) {
    ZyrpSessionProperties p;
    // Asking for a context that was never set throws, so callers need hasUserSecurityContext
    // first.
    EXPECT_THROW(p.getUserSecurityContext(), sefo::_rt::SefoIllegalStateException);
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> own(
        sefo::_rt::SefoUserSecurityContext::createInstance(::getuid(), ::getgid()));
    ASSERT_NE(own, nullptr);
    p.setUserSecurityContext(*own);
    // Destroying the original leaves the record's context in place, since it holds a clone.
    own.reset();
    EXPECT_TRUE(p.hasUserSecurityContext());
    EXPECT_NE(&p.getUserSecurityContext(), nullptr);
}

TEST(ZyrpSessionProperties, HomeDirectoryExpandsCallbackPathsOnlyInUse) {
    ZyrpSessionProperties p;
    p.setCallbackScript(false, "~/run.sh", "~/store", false, false, false);
    // Expansion happens when the home directory is set, so the script paths must be set before it.
    // Here the script is not in use, and its path keeps the tilde.
    p.setUserHomeDirectory("/home/u");
    EXPECT_EQ(p.getCallbackScriptPath(), "~/run.sh");

    p.setCallbackScript(true, "~/run.sh", "/abs/~store", true, false, true);
    p.setUserHomeDirectory("/home/u");
    EXPECT_EQ(p.getUserHomeDirectory(), "/home/u");
    EXPECT_EQ(p.getCallbackScriptPath(), "/home/u/run.sh");
    // Only a leading tilde is expanded; one inside a path is an ordinary character.
    EXPECT_EQ(p.getCallbackScriptDataStorePath(), "/abs/~store");
    EXPECT_TRUE(p.getCallbackScriptNoSymbolicLink());
}

TEST_F(PropertiesLog, PeerAddressIsCopiedAndRendered) {
    ZyrpSessionProperties p;
    const uint8_t v4[4] = {192, 0, 2, 7};
    p.setPeerInetAddress(v4, 4);
    EXPECT_EQ(p.getPeerInetAddressLength(), 4u);
    EXPECT_EQ(p.getPeerInetAddressPtr()[3], 7);
    EXPECT_EQ(countContaining("192.0.2.7"), 1u);
    const uint8_t odd[6] = {1, 2, 3, 4, 5, 6};
    // Six bytes match neither an IPv4 nor an IPv6 address. They are stored all the same, but the
    // log shows "(nil)" where the address text would be.
    p.setPeerInetAddress(odd, 6);
    EXPECT_EQ(p.getPeerInetAddressLength(), 6u);
    EXPECT_EQ(countContaining("set_peer_inet_address done 6, (nil)"), 1u);
    EXPECT_THROW(p.setPeerInetAddress(nullptr, 4), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(p.setPeerInetAddress(v4, 0), sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(PropertiesLog, UmaskSettersLogTheirTextForm) {
    ZyrpSessionProperties p;
    ZyrpPrivilegeSeparationUmask u;
    u.load(022);
    p.setUmask(u);
    EXPECT_EQ(p.getUmask().getUmask(), 022);
    // The literal 022 is octal, as is the logged form. The 1 before it marks the general mask as
    // loaded, while the f and d masks stay at 0 because nothing was loaded for them.
    EXPECT_EQ(countContaining("set_umask done (ps_umask[1:0022, f=0:0000, d=0:0000])."), 1u);
    p.setUmaskApplied(u);
    EXPECT_EQ(countContaining("set_umask_applied done (ps_umask[1:0022"), 1u);
}

TEST_F(PropertiesLog, HandOverIsRefused) {
    ZyrpSessionProperties p;
    EXPECT_THROW(p.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(p.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    // Both directions throw and log one line each, hence 2 after the two calls.
    EXPECT_EQ(countContaining("Internal error."), 2u);
}

}  // namespace
