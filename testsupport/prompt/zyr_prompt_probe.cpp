// Asks the engine's console questions the way the engine asks them, for a
// test that answers them through a pseudo-terminal; never installed.
//
//   zyr_prompt_probe ask (rename | link | overwrite | remove) COUNT
//     asks COUNT questions with the default console handler of the rename
//     or link confirmation (an existing target), of the transfer's
//     overwrite question or of the remove's (a write-protected file), and
//     prints "answer N yes" or "answer N no" after
//     each.
//   zyr_prompt_probe operation (rename | link) DIR
//     runs one interactive rename of DIR/a.txt onto DIR/b.txt (link: a hard
//     link at DIR/b.txt to DIR/a.txt) over the in-process loop-back, both
//     targets existing, so that the requesting side asks on the console;
//     prints "asking" before the operation starts and "exit 0xNNNN" with its
//     exit code at the end.
//   zyr_prompt_probe terminal PORT CAFILE USER
//     reads the password from the first line of standard input, opens a
//     terminal session to the test server at 127.0.0.1:PORT (TCP, verified
//     with the certificates in CAFILE) and logs in, prints "logged in", and
//     runs no operation until standard input ends; then logs out and prints
//     "logged out".
#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"
#include "engine/operations/rename-link/tests/ZyrdiRenameLinkLoopback.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventResponse.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointFactory.h"
#include "engine/transfer/node/ZyrnTerminalEndPointHandlers.h"
#include "testsupport/TestLogLevel.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientCredentials.h"
#include "testsupport/client/SecretOnce.h"

namespace {

using _zyr::driver::renamelink::VuriRenameLinkKind;

std::optional<VuriRenameLinkKind> kindOf(const char* word) {
    if (std::strcmp(word, "rename") == 0) return VuriRenameLinkKind::RENAME;
    if (std::strcmp(word, "link") == 0) return VuriRenameLinkKind::LINK;
    return std::nullopt;
}

// One question of the kind named; the answer is no when the handler gives
// none.
bool askOnce(const std::string& kind) {
    if (kind == "remove") {
        _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEvent event;
        event.path = "/dst/a.txt";
        event.writeProtected = true;
        return _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEventDefaultHandler().confirm(event).value_or(
            false);
    }
    if (kind == "overwrite") {
        using namespace _zyr::driver::transfer::interaction;
        ZyrdtOverwriteConfirmationEvent event;
        event.setPath("/dst/a.txt");
        std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> answer(
            ZyrdtOverwriteConfirmationEventDefaultHandler::instance().createPerform(event));
        return answer != nullptr && static_cast<ZyrdtOverwriteConfirmationEventResponse&>(*answer).getValue();
    }
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent event;
    event.kind = *kindOf(kind.c_str());
    event.destinationPath = "/dst";
    event.sourcePath = "/src/a.txt";
    event.destinationAsDirectory = true;
    event.targetExists = true;
    return _zyr::driver::renamelink::responder::ZyrdrRenameLinkConsoleConfirmation().confirm(event).value_or(false);
}

int ask(const std::string& kind, int count) {
    for (int i = 1; i <= count; ++i) {
        const bool yes = askOnce(kind);
        std::printf("answer %d %s\n", i, yes ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}

int operation(VuriRenameLinkKind kind, const std::string& dir) {
    zyrsesstest::BothSidesSystemScope system;
    std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> options;
    if (kind == VuriRenameLinkKind::RENAME) {
        auto rename = std::make_unique<_zyr::node::ZyrnInitiatorRenameProperties>();
        rename->setInteractive(true);
        options = std::move(rename);
    } else {
        auto link = std::make_unique<_zyr::node::ZyrnInitiatorLinkProperties>();
        link->setInteractive(true);
        options = std::move(link);
    }
    zyrrenamelinktest::offerDefaults(*options);
    options->addSource(dir + "/a.txt");
    options->setDestination(dir + "/b.txt");
    std::printf("asking\n");
    std::fflush(stdout);
    // The caller's own thread looks in rarely, so that what the process
    // spends while the question waits is the engine's.
    zyrrenamelinktest::LoopbackSides sides;
    sides.poll = std::chrono::milliseconds(250);
    sides.limit = std::chrono::seconds(60);
    try {
        const uint16_t code = zyrrenamelinktest::runOverLoopback(kind, *options, dir, sides);
        std::printf("exit 0x%04X\n", code);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "the operation did not start: %s\n", e.what());
        return 1;
    }
    return 0;
}

int terminal(uint16_t port, const std::string& caFile, const std::string& user) {
    zyrtest::applyTestLogLevel();
    std::string password;
    std::getline(std::cin, password);
    zyrsesstest::ClientSystemScope system;
    constexpr uint32_t TIMEOUT_SECONDS = 30;
    zyrtest::ClientConnect connect(TIMEOUT_SECONDS, &zyrtest::ClientCredentials::passphraseHandler());
    connect.setServer(port, caFile);
    _zyr::node::ZyrnTerminalEndPointInitiatorProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connect.initiator();
    p.setHost("127.0.0.1");
    p.setUsername(user);
    zyrtest::ClientCredentials().applyTo(p);
    p.addCharacterTransferEncoding("UTF8");
    p.addDigestMethod("SHA256");
    // A password goes only over a session protected by the verified key.
    p.addCryptMethod("AES128/GCM");
    zyrtest::SecretOnce answer(password);
    OPENSSL_cleanse(password.data(), password.size());
    std::unique_ptr<_zyr::node::ZyrnTerminalEndPointHandlers> questions(
        _zyr::node::ZyrnTerminalEndPointHandlers::createInstance(nullptr, &answer, nullptr));
    try {
        _zyr::security::ZyrsKeyStore::setup(caFile, "");
        std::unique_ptr<_zyr::node::ZyrnTerminalEndPoint> session =
            _zyr::node::ZyrnTerminalEndPointFactory::build(p, nullptr, questions.get());
        session->start();
        std::printf("logged in\n");
        std::fflush(stdout);
        for (std::string line; std::getline(std::cin, line);) {}
        session->shutdown();
        std::printf("logged out\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the terminal session failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

int usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s ask (rename | link | overwrite | remove) COUNT | operation (rename | link) DIR | terminal PORT "
        "CAFILE USER\n",
        program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "terminal") == 0)
        return terminal(static_cast<uint16_t>(std::atoi(argv[2])), argv[3], argv[4]);
    if (argc != 4) return usage(argv[0]);
    const std::string mode = argv[1];
    const std::string kind = argv[2];
    if (mode == "ask" && (kindOf(argv[2]) || kind == "overwrite" || kind == "remove"))
        return ask(kind, std::atoi(argv[3]));
    if (mode == "operation" && kindOf(argv[2])) return operation(*kindOf(argv[2]), argv[3]);
    return usage(argv[0]);
}
