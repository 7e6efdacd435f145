/*
 * Runs the default handlers against a scripted console and checks the prompt shown, the answer
 * returned and the input left unread. Each ScriptedConsole feeds a fixed text to a real
 * ZyrpConsole through temporary files, and the ask helper calls createPerform and narrows the
 * answer to the expected class. A last test uses a handler with a chosen answer to pin the class
 * checks that handlers get from their typed base.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventDefaultHandler.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/util/SefoInteractionException.h"

namespace {

using namespace _zyr::proto::interaction;
using namespace _zyr::proto::interaction::handler;
using sefo::util::interaction::SefoInteractiveEventResponse;

// A console over an input text and a captured output.
class ScriptedConsole {
public:
    // Temporary files stand in for the terminal in both directions. The rewind puts the read
    // position at the start and is also what C requires between writing and reading one stream.
    explicit ScriptedConsole(const std::string& input) : _in(std::tmpfile()), _out(std::tmpfile()) {
        std::fputs(input.c_str(), _in);
        std::rewind(_in);
        _console = std::make_unique<ZyrpConsole>(_in, _out);
    }
    // A file from tmpfile is removed when closed, so the tests leave none behind.
    ~ScriptedConsole() {
        std::fclose(_in);
        std::fclose(_out);
    }
    ZyrpConsole& console() { return *_console; }
    // Returns all that was written since the start, so repeated calls give the full text again.
    // Reading stops at end of file, where later prompts are then appended.
    std::string output() {
        std::fflush(_out);
        std::rewind(_out);
        std::string text;
        // The result is kept in an int so that EOF stays distinct from every byte value.
        for (int c; (c = std::fgetc(_out)) != EOF;) text += char(c);
        return text;
    }
    // Reads on from where the handler stopped and so shows what it left unread. The call consumes
    // that text, so a second one returns nothing.
    std::string rest() {
        std::string text;
        for (int c; (c = std::fgetc(_in)) != EOF;) text += char(c);
        return text;
    }

private:
    FILE* _in;
    FILE* _out;
    std::unique_ptr<ZyrpConsole> _console;
};

// Asks the handler and returns the answer as the expected class, or null when there is none or it
// has another class. Exceptions from createPerform pass through to the test.
template <class Response>
std::unique_ptr<Response> ask(sefo::util::interaction::SefoInteractiveEventHandler& handler,
                              const sefo::util::interaction::SefoInteractiveEvent& event) {
    std::unique_ptr<SefoInteractiveEventResponse> response(handler.createPerform(event));
    auto* typed = dynamic_cast<Response*>(response.get());
    // The first unique_ptr still owns an answer of the wrong class and deletes it here.
    if (typed == nullptr) return nullptr;
    // Ownership is given up only after the cast succeeded, and the next line takes it over, so the
    // object has one owner.
    response.release();
    return std::unique_ptr<Response>(typed);
}

const std::string YES_NO = "Are you sure you want to continue connecting [yes/no] ?";

TEST(ZyrpKnownHostsKeyConfirmationEventDefaultHandler, AsksOnTheGivenConsole) {
    struct Case {
        std::string input;
        bool changed;
        bool accepted;
    };
    // Only the first character decides: "Yak and more" accepts, while " yes" refuses because it
    // starts with a space. The case with an empty input has no line at all, only end of input.
    const std::vector<Case> cases = {
        {"y\n", false, true},
        {"YES\n", false, true},
        {"Yak and more\n", true, true},
        {"yes" + std::string(150, 'x') + "\n", true, true},
        {"n\n", true, false},
        {"\n", true, false},
        {"", true, false},
        {" yes\n", false, false},
        {"ok\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ScriptedConsole console(c.input);
        ZyrpKnownHostsKeyConfirmationEventDefaultHandler handler(console.console());
        ZyrpKnownHostsKeyConfirmationEvent event;
        event.setHostname("h.test");
        event.setFingerPrintAlgorithm("SHA256");
        event.setFingerPrint("FP=");
        event.setHitAlternativeKnownHostKey(c.changed);
        // The two flags are opposites, so exactly one is set in each case; with neither, the
        // handler would throw instead of asking.
        event.setNewUnknownHostKey(!c.changed);
        auto response = ask<ZyrpKnownHostsKeyConfirmationEventResponse>(handler, event);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getValue(), c.accepted);
        const std::string shown = console.output();
        // The last match must sit at the very end, so nothing, not even a line break, follows the
        // question.
        EXPECT_EQ(shown.rfind(YES_NO), shown.size() - YES_NO.size());
        // Comparing with the flag checks both ways: the warning must open the text for a changed
        // key and must not for an unknown one. The next line does the reverse.
        EXPECT_EQ(shown.find("!![WARNING]") == 0, c.changed);
        EXPECT_EQ(shown.find("A secure connection for host h.test can't be established.") == 0, !c.changed);
        // The whole answer line is read, however long.
        EXPECT_EQ(console.rest(), "");
    }
}

// The exception must come before the console is touched: no prompt appears and the prepared "yes"
// stays unread.
TEST(ZyrpKnownHostsKeyConfirmationEventDefaultHandler, AQuestionWithoutFlagsIsRefusedUnasked) {
    ScriptedConsole console("yes\n");
    ZyrpKnownHostsKeyConfirmationEventDefaultHandler handler(console.console());
    const ZyrpKnownHostsKeyConfirmationEvent event;
    EXPECT_THROW(handler.createPerform(event), sefo::util::interaction::SefoInteractionException);
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(console.rest(), "yes\n");
}

TEST(ZyrpPassphraseInputEventDefaultHandler, PromptsAndReadsWithoutEcho) {
    struct Case {
        const char* user;
        const char* host;
        const char* prompt;
        const char* prePrompt;
        const char* shown;
    };
    // The rows cover each part of the prompt being present or absent. "alice" without a host drops
    // the whole "user@host's" prefix, which also turns "password:" into "Password:".
    const std::vector<Case> cases = {
        {"alice", "h.test", "", "", "alice@h.test's password:"},
        {"alice", "h.test", "Passphrase for key", "", "alice@h.test's Passphrase for key:"},
        {"alice", "", "", "", "Password:"},
        {"", "h.test", "Key passphrase", "", "Key passphrase:"},
        {"", "", "", "Second try.", "Second try.\nPassword:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The second line is there to show that the handler reads one line and no more.
        ScriptedConsole console("s3cret pass\nnext\n");
        ZyrpPassphraseInputEventDefaultHandler handler(console.console());
        ZyrpPassphraseInputEvent event;
        event.setUsername(c.user);
        event.setHostname(c.host);
        event.setPromptMessage(c.prompt);
        event.setPrePromptMessage(c.prePrompt);
        auto response = ask<ZyrpPassphraseInputEventResponse>(handler, event);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getValue(), "s3cret pass");
        // The answer is never written back; a line break follows the read.
        EXPECT_EQ(console.output(), std::string(c.shown) + "\n");
        EXPECT_EQ(console.rest(), "next\n");
    }
}

TEST(ZyrpPassphraseInputEventDefaultHandler, LongAndMissingAnswers) {
    ScriptedConsole longLine(std::string(150, 'p') + "\nnext\n");
    ZyrpPassphraseInputEventDefaultHandler handler(longLine.console());
    const ZyrpPassphraseInputEvent event;
    auto response = ask<ZyrpPassphraseInputEventResponse>(handler, event);
    // Of the 150 characters the first 99 are kept.
    EXPECT_EQ(response->getValue(), std::string(99, 'p'));
    // The whole long line is consumed.
    EXPECT_EQ(longLine.rest(), "next\n");

    // End of input without a line gives an empty answer, neither null nor an exception.
    ScriptedConsole none("");
    ZyrpPassphraseInputEventDefaultHandler empty(none.console());
    EXPECT_EQ(ask<ZyrpPassphraseInputEventResponse>(empty, event)->getValue(), "");
}

TEST(ZyrpUsernameInputEventDefaultHandler, ReadsOneVisibleLine) {
    // Holds two answers for the same handler: the first ends in "\r\n", of which neither character
    // may reach the user name, and the second is longer than the limit.
    ScriptedConsole console("bob\r\n" + std::string(150, 'u') + "\nnext\n");
    ZyrpUsernameInputEventDefaultHandler handler(console.console());
    ZyrpUsernameInputEvent event;
    event.setHostname("h.test");
    EXPECT_EQ(ask<ZyrpUsernameInputEventResponse>(handler, event)->getValue(), "bob");
    // After a visible read no line break is written, unlike after a hidden one.
    EXPECT_EQ(console.output(), "Login as:");
    // A long line is cut at 99 characters and its rest is read and dropped,
    // so it cannot answer the next question.
    EXPECT_EQ(ask<ZyrpUsernameInputEventResponse>(handler, event)->getValue(), std::string(99, 'u'));
    EXPECT_EQ(console.rest(), "next\n");
}

// Checks that the prompt adapts to the name and realm, and that the second question gets the same
// credentials without any console traffic.
TEST(ZyrpWebSocketProxyAuthenticationEventDefaultHandler, PromptsOnceAndRemembers) {
    struct Case {
        const char* name;
        const char* realm;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Basic", "corp", "Login as for an HTTP proxy (Basic) of corp:"},
        {"Basic", "", "Login as for an HTTP proxy (Basic):"},
        {"", "corp", "Login as for an HTTP proxy of corp:"},
        {"", "", "Login as for an HTTP proxy:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The password line "pw\rtail" must be cut to "pw". The two "other" lines would be taken
        // as credentials if the handler asked a second time.
        ScriptedConsole console("puser\npw\rtail\nother\nother\n");
        std::unique_ptr<ZyrpWebSocketProxyAuthenticationEventDefaultHandler> handler(
            ZyrpWebSocketProxyAuthenticationEventDefaultHandler::createInstance(console.console()));
        ZyrpWebSocketProxyAuthenticationEvent event;
        event.setName(c.name);
        event.setRealm(c.realm);
        auto first = ask<ZyrpWebSocketProxyAuthenticationEventResponse>(*handler, event);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getUsername(), "puser");
        EXPECT_EQ(first->getPassphrase(), "pw");
        // Only the hidden read ends with a line break, so both prompts stand on one line.
        const std::string shown = std::string(c.shown) + "Password for the proxy:\n";
        EXPECT_EQ(console.output(), shown);
        auto second = ask<ZyrpWebSocketProxyAuthenticationEventResponse>(*handler, event);
        ASSERT_NE(second, nullptr);
        // Each answer is a separate object, as each is deleted by its own unique_ptr.
        EXPECT_NE(second.get(), first.get());
        EXPECT_EQ(second->getUsername(), "puser");
        EXPECT_EQ(second->getPassphrase(), "pw");
        // Unchanged output and both spare lines still unread prove that the second answer came
        // from memory.
        EXPECT_EQ(console.output(), shown);
        EXPECT_EQ(console.rest(), "other\nother\n");
    }
}

// A handler whose answers the test chooses.
class ChosenAnswer : public ZyrpUsernameInputEventHandler {
public:
    // NONE gives no answer, WRONG one of a sibling class, and RIGHT the class that the handler
    // declares.
    enum class Kind { NONE, WRONG, RIGHT };
    explicit ChosenAnswer(Kind kind) : _kind(kind) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const ZyrpUsernameInputEvent&) override {
        switch (_kind) {
            case Kind::NONE:
                return nullptr;
            case Kind::WRONG:
                return ZyrpPassphraseInputEventResponse::createInstance("x");
            case Kind::RIGHT:
                return ZyrpUsernameInputEventResponse::createInstance("x");
        }
        // Not reached for the three named kinds; it gives the function a return value after the
        // switch.
        return nullptr;
    }

private:
    Kind _kind;
};

// Adds nothing to its base, so only its class can be the reason for a refusal.
class DerivedUsernameEvent : public ZyrpUsernameInputEvent {};

TEST(ZyrpTypedEventHandler, ChecksTheClassesOfEventAndAnswer) {
    const ZyrpUsernameInputEvent event;
    // A missing answer passes through as null, while one of the wrong class throws below.
    EXPECT_EQ(ChosenAnswer(ChosenAnswer::Kind::NONE).createPerform(event), nullptr);
    ChosenAnswer wrong(ChosenAnswer::Kind::WRONG);
    EXPECT_THROW(wrong.createPerform(event), sefo::util::interaction::SefoInteractionException);
    ChosenAnswer right(ChosenAnswer::Kind::RIGHT);
    EXPECT_NE(ask<ZyrpUsernameInputEventResponse>(right, event), nullptr);
    const ZyrpPassphraseInputEvent otherKind;
    const DerivedUsernameEvent subclass;
    EXPECT_THROW(right.createPerform(otherKind), sefo::_rt::SefoIllegalArgumentException);
    // The subclass is refused as well, so the event's class must match exactly; being convertible
    // is not enough.
    EXPECT_THROW(right.createPerform(subclass), sefo::_rt::SefoIllegalArgumentException);
    // The default handler gets the same check by inheritance. The event is refused, so the empty
    // input does not matter.
    ScriptedConsole console("");
    ZyrpUsernameInputEventDefaultHandler byDefault(console.console());
    EXPECT_THROW(byDefault.createPerform(otherKind), sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace
