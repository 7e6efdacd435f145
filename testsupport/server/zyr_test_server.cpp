// A test server: the accepting side over loop-back TCP (and, when asked
// for, WebSocket, WebSocket over TLS and Kelv) with a server key and
// certificate from files, passwords from a file and, when asked, public keys
// from authorized-keys files. Each established session answers the echo
// operation of the test client and then ends. It prints
// "listening PORT" once it accepts connections, then one line per session
// with the reason it ended with (0 when the operation finished), the chunks
// it received, how many of them were corrupt and how many channels the
// session had established (for a transfer the reason is its exit code,
// and nothing was echoed). Each further listener is announced before that
// line, with "listening-ws PORT", "listening-wss PORT" or "listening-kelv
// PORT".
//
//   zyr_test_server ADDRESS PORT KEY CERT USERS [OPTION...]
//
// PORT 0 picks a free port. Every connection is announced with "accepted N".
// Options:
//   sessions=N   stop after N connections (default: serve until killed); the
//                connection of each secondary channel counts as one
//   stall        wait for a line on standard input before each session
//                starts, so that a test can kill the server while the
//                client waits in the middle of its handshake
//   timeout=N    the transport time-out of each session in seconds: how
//                long a step of the handshake waits for the client, and how
//                long an established session waits out a client that ended
//                its stream (default 30; 0 for none: the handshake's steps
//                are still bounded, and so is that wait)
//   handshake-timeout=N
//                how long the whole handshake of a session may take, up to
//                the end of its authentication, in seconds (default: the
//                engine's), however the client spreads its bytes
//   hello-timeout=N
//                how long a connection may take to send its whole HELLO, in
//                seconds from its handshake's start (default: the engine's)
//   handshakes=N at most N handshakes at once (default 100): a connection
//                accepted beyond them waits for its turn, in arrival order
//   queue-wait=N how long a connection waits for its handshake's turn, in
//                seconds (default 20); one whose turn did not come is
//                closed and announced with "waited-out"
//   startups=START:RATE:FULL
//                with START connections in their handshake, running or
//                waiting, a new one is refused with a chance of RATE
//                percent, which grows to certainty at FULL (default
//                1024:30:2048)
//   per-address=N
//                at most N connections of one address in their handshake
//                (default 1024; 0 for no cap)
//                A connection refused on arrival is closed at once and
//                announced with "turned-away" instead of a number.
//   timeout-first-only
//                timeout=N holds for the connections accepted until the
//                first session has ended; the later ones get the default,
//                so that a test can wait out the first session's end
//                quickly and still serve the next client as any session
//   ws=PORT      also listen on plain WebSocket (0: a free port)
//   wss=PORT     also listen on WebSocket over TLS, with the server's key
//                and certificate
//   kelv=PORT    also listen on Kelv: the UDP port and the logical port of
//                the stream both have this number
//   authorized-keys=PATH
//                also let users in with a public key listed in the file at
//                PATH, one OpenSSH key a line, where "%u" stands for the
//                user's name (e.g. DIR/%u.keys); the file must be owned by
//                this user or root and writable by no one else
//   root=DIR     serve one upload or download a session beneath DIR, which
//                is also the session's working directory, instead of the
//                echo operation
//   atomic       with root=DIR (and terminal): write each received file under a temporary
//                name (".NAME.XXXXXX") beside it and rename it over the
//                destination once complete, instead of writing in place
//   terminal     with root=DIR: serve terminal sessions instead, which log
//                in (the working directory is then DIR, the user's home),
//                run any number of operations one after another and log
//                out; each operation is announced when it has ended with
//                "operation N seq S exit 0xNNNN" (N the session), the
//                session's transport bytes over all of them with
//                "terminal N tx SENT rx RECEIVED" once it has ended, and the
//                session line's reason is the first failed operation's exit
//                code
//   serve=rename, serve=link, serve=mkd, serve=remove, serve=chattr, serve=ls,
//   serve=pwd    with root=DIR: serve one rename, link, make-directory,
//                remove, change-attributes, raw listing or printing of the
//                working directory (DIR) a session beneath DIR instead of a
//                transfer (the session line's reason is its exit code);
//                serve=rop: one remote-initiated transfer, which the server
//                runs as a local copy beneath DIR
//   write-limit=N
//                with root=DIR: write what a session receives at most at N
//                bits a second (default: no limit)
//   file-lock    with root=DIR: lock the files a session writes, each lock
//                waited for until had (default: no locks)
//   callback-store=DIR
//                run /bin/true as each operation's callback script, its
//                parameter and result files kept in DIR
//   unix-user=NAME
//                let every user in as the local user NAME: the server keeps
//                its own identity and gives what a session makes to NAME
//   channels=N   offer each session N connections, the primary one
//                included, on the port and transport of its primary
//                connection over WebSocket or WebSocket over TLS, else on
//                the TCP port (default 1: no secondary
//                channels). A session that was offered more starts once all
//                its secondary channels are bound, and ends with 0xBFFB when
//                they do not all come within the transport time-out. A
//                connection that asks to become a secondary channel is
//                announced with "secondary N reason 0xNNNN" (0 when it was
//                bound) instead of a session line.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "testsupport/CrashTrace.h"
#include "testsupport/TestLogLevel.h"
#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSecondaryChannelBoundException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/echo/EchoOperation.h"
#include "testsupport/server/ChangeAttributesService.h"
#include "testsupport/server/FileAuthBackEnd.h"
#include "testsupport/server/ListingService.h"
#include "testsupport/server/MakeDirectoryService.h"
#include "testsupport/server/RemoteTransferService.h"
#include "testsupport/server/PrintWorkingDirectoryService.h"
#include "testsupport/server/RemoveService.h"
#include "testsupport/server/RenameLinkService.h"
#include "testsupport/server/SessionEndPoint.h"
#include "testsupport/server/JoinedThreads.h"
#include "testsupport/server/TerminalService.h"
#include "testsupport/server/TestListeners.h"
#include "testsupport/server/TransferService.h"

namespace {

using namespace _zyr::proto;

std::mutex outputLock;

void say(const char* what, int session) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("%s %d\n", what, session);
    std::fflush(stdout);
}

void sayLine(const char* line) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void sayEnded(int session, int reason, const zyrtest::EchoOperation& operation, uint16_t channels) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("session %d reason 0x%04X echoed %u corrupt %u channels %u\n", session, static_cast<unsigned>(reason),
                operation.echoed(), operation.corrupt(), channels);
    std::fflush(stdout);
}

void awaitGoAhead() {
    std::lock_guard<std::mutex> guard(outputLock);
    std::string line;
    std::getline(std::cin, line);
}

void sayOperation(int session, uint16_t sequence, uint16_t exitCode) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("operation %d seq %u exit 0x%04X\n", session, static_cast<unsigned>(sequence),
                static_cast<unsigned>(exitCode));
    std::fflush(stdout);
}

void sayTerminalTotals(int session, uint64_t sent, uint64_t received) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("terminal %d tx %llu rx %llu\n", session, static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(received));
    std::fflush(stdout);
}

void saySecondary(int session, uint16_t reason) {
    std::lock_guard<std::mutex> guard(outputLock);
    std::printf("secondary %d reason 0x%04X\n", session, static_cast<unsigned>(reason));
    std::fflush(stdout);
}

ZyrpSessionProperties* serverProperties(zyrtest::Transport transport, uint16_t port, uint32_t connections) {
    auto* props = ZyrpSessionProperties::createInstance(1);
    props->addCharacterTransferEncoding(65001);
    // SHA-256 first, then every other digest a transfer may name for its
    // chunks and files; the ciphers of each family, and none. AES-256 GCM
    // beside AES-128 GCM: it is the first cipher the desktop client offers,
    // which offers no other AES-128 cipher than CBC, so that without it the
    // client's sessions ran with the slowest cipher of all.
    for (uint8_t digest : {7, 18, 19, 20, 21, 16, 17, 9, 8, 6, 5, 4, 1}) props->addMessageDigestAlgorithm(digest);
    for (uint8_t cipher : {0x31, 0x33, 0x29, 0x25, 0x19, 0x15, 0x02, 0x01}) props->addBlockCipherTransformation(cipher);
    props->setUseServerCertSecurity(true);
    props->setMaximumAuthenticationTries(3);
    if (connections > 1) {
        using zyrtest::Transport;
        const ZyrpSessionSecondaryChannelServiceProperties channels(
            static_cast<uint16_t>(std::min<uint32_t>(connections, 0xFFFF)), port,
            transport == Transport::TCP || transport == Transport::KELV, false, 0, transport == Transport::WSS,
            transport == Transport::WS, 0, "", false);
        props->addSecondaryChannelServiceProperties(channels);
    }
    return props;
}

struct Options {
    uint32_t sessions = 0;  // 0: no end
    bool stall = false;
    static constexpr uint32_t DEFAULT_TIMEOUT = 30;
    uint32_t timeout = DEFAULT_TIMEOUT;
    uint32_t handshakeTimeout = 0;  // 0: the engine's
    uint32_t helloTimeout = 0;      // 0: the engine's
    zyrtest::AdmissionSettings admission;
    bool timeoutFirstOnly = false;
    bool fileLock = false;
    zyrtest::ListenerPorts listeners;
    std::string authorizedKeys;  // empty: passwords only
    uint32_t channels = 1;
    std::string root;  // empty: the echo operation
    bool atomic = false;
    bool terminal = false;
    std::string serve;          // empty: a transfer; "rename", "link", "mkd", "remove", "chattr" or "pwd"
    std::string unixUser;       // empty: every user is this process's user
    std::string callbackStore;  // empty: no callback script
    uint32_t writeLimit = 0;    // bits a second; 0: none
    std::unique_ptr<_zyr::driver::VuriAccessRightsToken> rights;  // unixUser's
};

// False for a word that is not an option.
bool parseOption(const char* word, Options& options) {
    if (zyrtest::isFlag(word, "stall")) return options.stall = true;
    if (zyrtest::isFlag(word, "atomic")) return options.atomic = true;
    if (zyrtest::isFlag(word, "terminal")) return options.terminal = true;
    if (zyrtest::isFlag(word, "timeout-first-only")) return options.timeoutFirstOnly = true;
    if (zyrtest::isFlag(word, "file-lock")) return options.fileLock = true;
    return zyrtest::isNumber(word, "sessions", options.sessions) ||
           zyrtest::isNumber(word, "timeout", options.timeout) ||
           zyrtest::isNumber(word, "handshake-timeout", options.handshakeTimeout) ||
           zyrtest::isNumber(word, "hello-timeout", options.helloTimeout) ||
           zyrtest::parseAdmissionOption(word, options.admission) ||
           zyrtest::isNumber(word, "channels", options.channels) ||
           zyrtest::isNumber(word, "write-limit", options.writeLimit) ||
           zyrtest::parseListenerOption(word, options.listeners) ||
           zyrtest::isText(word, "authorized-keys", options.authorizedKeys) ||
           zyrtest::isText(word, "root", options.root) || zyrtest::isText(word, "serve", options.serve) ||
           zyrtest::isText(word, "unix-user", options.unixUser) ||
           zyrtest::isText(word, "callback-store", options.callbackStore);
}

// What the session serves beneath root=DIR, or null for the echo operation.
std::unique_ptr<zyrtest::RootService> rootService(int session, const Options& options) {
    if (options.root.empty()) return nullptr;
    using Kind = _zyr::driver::renamelink::VuriRenameLinkKind;
    if (options.serve == "rename") return std::make_unique<zyrtest::RenameLinkService>(options.root, Kind::RENAME);
    if (options.serve == "link") return std::make_unique<zyrtest::RenameLinkService>(options.root, Kind::LINK);
    if (options.serve == "mkd") return std::make_unique<zyrtest::MakeDirectoryService>(options.root);
    if (options.serve == "remove") return std::make_unique<zyrtest::RemoveService>(options.root);
    if (options.serve == "chattr") return std::make_unique<zyrtest::ChangeAttributesService>(options.root);
    if (options.serve == "ls") return std::make_unique<zyrtest::ListingService>(options.root);
    if (options.serve == "rop") return std::make_unique<zyrtest::RemoteTransferService>(options.root);
    if (options.serve == "pwd") return std::make_unique<zyrtest::PrintWorkingDirectoryService>(options.root);
    if (!options.terminal) return std::make_unique<zyrtest::TransferService>(options.root, options.atomic);
    return std::make_unique<zyrtest::TerminalService>(
        options.root, options.atomic,
        [session](uint16_t sequence, uint16_t code) { sayOperation(session, sequence, code); },
        [session](uint64_t sent, uint64_t received) { sayTerminalTotals(session, sent, received); });
}

// Set once the first session has ended (before its line is written).
std::atomic<bool> firstSessionEnded{false};

uint32_t transportTimeout(const Options& options) {
    return options.timeoutFirstOnly && firstSessionEnded ? Options::DEFAULT_TIMEOUT : options.timeout;
}

// Tells the admission once, when a connection's handshake has ended one way
// or another.
class HandshakeEnd {
public:
    HandshakeEnd(zyrtest::TestListeners& listeners, const zyrtest::Connection& connection)
        : _listeners(listeners), _connection(connection) {}
    ~HandshakeEnd() { done(); }
    void done() {
        if (!_done) _listeners.handshakeEnded(_connection);
        _done = true;
    }

private:
    zyrtest::TestListeners& _listeners;
    const zyrtest::Connection& _connection;
    bool _done = false;
};

void serve(int session, zyrtest::Connection connection, zyrtest::TestListeners& listeners,
           const zyrtest::PasswordFile& passwords, const zyrtest::AuthorizedKeys* authorizedKeys,
           const Options& options) {
    HandshakeEnd handshakeEnd(listeners, connection);
    say("accepted", session);
    if (options.stall) awaitGoAhead();
    int reason = 0;
    zyrtest::FileAuthBackEnd backEnd(passwords, authorizedKeys, options.rights.get());
    zyrtest::EchoOperation operation(false, 0, 0);
    std::unique_ptr<zyrtest::RootService> served = rootService(session, options);
    if (served && options.writeLimit != 0) served->limitWrites(options.writeLimit);
    if (served && options.fileLock) served->lockFiles();
    uint16_t channels = 0;
    bool secondary = false;
    {
        zyrtest::SessionEndPoint endpoint;
        try {
            const bool webSocket =
                connection.transport == zyrtest::Transport::WS || connection.transport == zyrtest::Transport::WSS;
            std::unique_ptr<ZyrpSessionProperties> props(serverProperties(
                connection.transport, listeners.portOf(webSocket ? connection.transport : zyrtest::Transport::TCP),
                options.channels));
            props->setApplyUserPermission(options.rights != nullptr);
            if (!options.callbackStore.empty())
                props->setCallbackScript(true, "/bin/true", options.callbackStore, false, false, false);
            if (served) {
                served->prepare(props.get());
                endpoint.forwardTo(served->intercepter());
            }
            std::unique_ptr<ZyrpServerSession> accepting(zyrtest::TestListeners::build(
                connection, zyrtest::SessionEndPoint::createChannelHandler(), props.release(), &endpoint, &backEnd));
            const uint32_t timeout = transportTimeout(options);
            if (timeout != 0) accepting->setTransportTimeout(timeout);
            if (options.handshakeTimeout != 0) accepting->setHandshakeTimeout(options.handshakeTimeout);
            if (options.helloTimeout != 0) accepting->setHelloTimeout(options.helloTimeout);
            ZyrpSessionOperationHandler* handler =
                served ? served->operation() : static_cast<ZyrpSessionOperationHandler*>(&operation);
            ZyrpSession& established = endpoint.negotiate(accepting.release(), handler);
            handshakeEnd.done();
            if (!established.isEstablished()) {
                reason = -1;
            } else if (served) {
                reason = served->runOn(endpoint.releaseSession());
                endpoint.forwardTo(nullptr);
            } else if (!operation.runOn(established)) {
                reason = established.getAbortReason() == 0 ? -1 : established.getAbortReason();
            }
        } catch (const ZyrpSecondaryChannelBoundException& e) {
            saySecondary(session, e.getReason());
            // A bound connection belongs to the session it joined.
            if (e.getReason() == 0) return;
            secondary = true;
        } catch (const ZyrpException& e) {
            reason = e.getReason() == 0 ? -1 : e.getReason();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "session %d failed: %s\n", session, e.what());
            reason = -1;
        }
        channels = endpoint.channelsEstablished();
    }
    // A handshake that failed ends here, before the session's line says so.
    handshakeEnd.done();
    zyrtest::TestListeners::close(connection);
    if (secondary) return;
    firstSessionEnded = true;
    sayEnded(session, reason < 0 ? 0xFFFF : reason, operation, channels);
}

}  // namespace

int main(int argc, char** argv) {
    zyrtest::traceCrashes();
    zyrtest::applyTestLogLevel();
    Options options;
    bool usable = argc >= 6;
    for (int i = 6; usable && i < argc; ++i) usable = parseOption(argv[i], options);
    usable = usable && (options.serve.empty() || options.serve == "rename" || options.serve == "link" ||
                        options.serve == "mkd" || options.serve == "remove" || options.serve == "chattr" ||
                        options.serve == "ls" || options.serve == "rop" || options.serve == "pwd");
    if (!usable) {
        std::fprintf(stderr, "usage: %s ADDRESS PORT KEY CERT USERS [OPTION...]\n", argv[0]);
        return 2;
    }
    if (!options.unixUser.empty()) {
        _zyr::driver::VuriAccessRightsToken::Passwd user;
        if (!_zyr::driver::VuriAccessRightsToken::lookupPasswd(options.unixUser, &user)) {
            std::fprintf(stderr, "no user %s\n", options.unixUser.c_str());
            return 2;
        }
        options.rights.reset(_zyr::driver::VuriAccessRightsToken::createInstance(user.uid, user.gid));
    }
    const int port = std::atoi(argv[2]);
    zyrtest::PasswordFile passwords;
    if (port < 0 || port > 65535 || !passwords.load(argv[5])) {
        std::fprintf(stderr, "cannot read the user file or the port\n");
        return 2;
    }
    zyrsesstest::ServerSystemScope system;
    try {
        _zyr::security::ZyrsKeyStore::setup(argv[3], argv[4], "", "", "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load the server key: %s\n", e.what());
        return 2;
    }
    if (!_zyr::security::ZyrsKeyStore::isServerKeysLoaded()) {
        std::fprintf(stderr, "the server key and certificate were not loaded\n");
        return 2;
    }
    // A thousand connections in their handshake need as many descriptors.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    zyrtest::TestListeners listeners(options.admission, [](const char* line) { sayLine(line); });
    if (!listeners.open(argv[1], port, options.listeners, argv[3], argv[4])) return 2;

    const zyrtest::AuthorizedKeys authorizedKeys(options.authorizedKeys);
    {
        zyrtest::JoinedThreads threads;
        for (uint32_t n = 1; options.sessions == 0 || n <= options.sessions; ++n) {
            const zyrtest::Connection connection = listeners.next();
            if (connection.handle < 0) break;
            const zyrtest::AuthorizedKeys* keys = options.authorizedKeys.empty() ? nullptr : &authorizedKeys;
            try {
                threads.start([n, connection, &listeners, &passwords, keys, &options] {
                    serve(static_cast<int>(n), connection, listeners, passwords, keys, options);
                });
            } catch (const std::exception&) {
                // No thread to be had for the session (the system's threads,
                // or the address space for a stack, have run out): that
                // client alone is turned away, and the server goes on.
                listeners.handshakeEnded(connection);
                zyrtest::TestListeners::close(connection);
                sayLine("no-thread");
            }
        }
    }
    return 0;
}
