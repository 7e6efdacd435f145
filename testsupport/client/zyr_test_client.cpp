// A test client: the requesting side over TCP, WebSocket, WebSocket over TLS
// or Kelv to a test server, directly or, over WebSocket, through an HTTP
// proxy. Once the
// session is established it runs the echo operation (DATA CHUNKs sent, checked
// by the server and sent back) and ends the session. It prints what the
// session negotiated, how many chunks came back and how many of them were
// corrupt, and, last, "reason 0xNNNN" (0 when the operation finished). The
// password, or a key's passphrase, is read from standard input so that it
// never shows in a process listing; a proxy's password is the line after it.
//
//   zyr_test_client HOST PORT USER CIPHER (ca=FILE | accept-unverified) [OPTION...]
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] (upload | download) SRC... DST
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] (rename | link) SRC... DST
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] mkdir [-p] PATH...
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] rm [FLAG...] PATH...
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] (chmod | chown | chgrp) [FLAG...] (MODE | OWNER[:GROUP] | GROUP) PATH...
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] ls [OPTION...] [PATH...]
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] rcopy [-r] SRC... DST
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] pwd [-L|-P]
//   zyr_test_client HOST PORT USER CIPHER ca=FILE [OPTION...] script SCRIPT
//
// The second form runs a transfer instead of the echo operation (see
// ClientTransfer.h for its options and what it prints), the third a rename
// or a link (see ClientRenameLink.h), the fourth a make-directory (see
// ClientMakeDirectory.h), the next a remove (not -v, which the tools API
// does not offer) or a change-attributes (see ClientRemove.h,
// ClientChangeAttributes.h), a raw listing (see ClientListing.h), a copy
// the server makes within itself (see ClientRemoteTransfer.h), the next
// prints the server's working directory (see ClientWorkingDirectory.h;
// "cd" runs in a script only); each of them as a one-shot command of the
// tools API with a session of its own (see ClientCommand.h). The last runs
// the operations of the file SCRIPT, one a line, in one terminal session
// through the tools API (see ClientScript.h). They verify the server
// against FILE.
// CIPHER is the one transformation offered, in hexadecimal (31 AES-GCM,
// 25 AES-CTR with HMAC, 15 AES-CBC with HMAC). The server's certificate is
// verified against the trusted certificates of FILE; accept-unverified goes
// on with a server whose key was not verified, with a warning. Options:
//   deflate      offer compression as well
//   chunks=N     send N chunks (default 16)
//   size=N       of N bytes each (default 65536)
//   key=FILE     authenticate with the private key in FILE (RSA, ECDSA or
//                Ed25519 from ssh-keygen, puttygen or openssl, readable by
//                this user alone); the line read is its passphrase
//   agent        authenticate with the keys of the ssh-agent that
//                SSH_AUTH_SOCK names
//   transport=T  tcp (default), ws, wss (verified with the ca= file) or kelv
//                (PORT is then the server's Kelv port)
//   timeout=N    the transport time-out in seconds (default 30): how long a
//                step waits for the server, and how long the session waits
//                out a server whose stream ended
//   tcp-cc=NAME  the TCP congestion-control algorithm of every TCP channel
//                (the echo operation)
//   proxy=HOST:PORT  the HTTP proxy of a WebSocket connection (default: none,
//                not even one from the environment)
//   proxy-user=NAME  the proxy's user name; its password is read from input
//                (a script's terminal session asks no proxy's question)
//   channels=N   ask for N connections, the primary one included (default
//                1); the session starts once all of them have started, and
//                "channels N" says how many were established
//   spoil-proof  the secondary channels prove themselves with a wrong key,
//                so that the server refuses them
#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/CrashTrace.h"
#include "testsupport/TestLogLevel.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientCredentials.h"
#include "testsupport/client/ClientChangeAttributes.h"
#include "testsupport/client/ClientListing.h"
#include "testsupport/client/ClientMakeDirectory.h"
#include "testsupport/client/ClientRemoteTransfer.h"
#include "testsupport/client/ClientRemove.h"
#include "testsupport/client/ClientRenameLink.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientScript.h"
#include "testsupport/client/ClientSession.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/ClientWorkingDirectory.h"
#include "testsupport/client/SecondaryChannels.h"
#include "testsupport/echo/EchoOperation.h"

namespace {

using namespace _zyr::proto;

// Reason for a connection that ended under the session (the session reports
// that as an I/O exception without a reason of its own).
constexpr uint16_t REASON_NETWORK_UNAVAILABLE = 0xBFFC;
constexpr uint32_t HANDSHAKE_TIMEOUT_SECONDS = 30;
constexpr uint8_t COMPRESSOR_DEFLATE = 0x80;
constexpr uint16_t COMPRESSOR_LEVEL_DEFAULT = 0x0001;

ZyrpSessionProperties* clientProperties(ZyrpSessionProperties* props, const char* host, const std::string& user,
                                        uint8_t cipher, bool acceptUnverified, bool deflate,
                                        const zyrtest::ClientCredentials& credentials, std::string& secret) {
    props->setRemoteHostname(host);
    props->addCharacterTransferEncoding(65001);
    props->addMessageDigestAlgorithm(7);
    props->addBlockCipherTransformation(cipher);
    props->setBlockCipherFlagsToNotify(0xC0);
    if (deflate) {
        props->setCompressorAlgorithmToNotify(COMPRESSOR_DEFLATE);
        props->addCompressorLevelToNotify(COMPRESSOR_LEVEL_DEFAULT);
    }
    props->setUsername(user);
    props->setUsernameBytes(
        new ZyrpString(static_cast<uint16_t>(user.size()), reinterpret_cast<const uint8_t*>(user.data())));
    credentials.applyTo(*props, secret);
    props->setAcceptUnverifiedServer(acceptUnverified);
    if (acceptUnverified) std::fprintf(stderr, "warning: the server's key is not verified\n");
    return props;
}

struct Options {
    bool deflate = false;
    uint32_t chunks = 16;
    uint32_t size = 65536;
    zyrtest::ClientCredentials credentials;
    uint32_t channels = 1;
    bool spoilProof = false;
};

// False for a word that is not an option.
bool parseOption(const char* word, Options& options) {
    if (zyrtest::isFlag(word, "deflate")) return options.deflate = true;
    if (zyrtest::isFlag(word, "spoil-proof")) return options.spoilProof = true;
    return zyrtest::isNumber(word, "chunks", options.chunks) || zyrtest::isNumber(word, "size", options.size) ||
           zyrtest::isNumber(word, "channels", options.channels) || options.credentials.parseOption(word);
}

void printNegotiated(const ZyrpSessionProperties& p) {
    std::printf("cipher 0x%02X\ndigest %u\ncompression 0x%02X\nprotocol 0x%02X\n", p.getBlockCipherTransformation(),
                p.getMessageDigestAlgorithm(), p.getCompressorAlgorithm(), p.getNegotiatedProtocolVersion());
}

// Says on standard error why the client failed; the reason it ends with.
int reportFailure(const std::exception& failure) {
    if (const auto* e = dynamic_cast<const _zyr::node::ZyrnException*>(&failure)) {
        std::fprintf(stderr, "connect failed: %s\n", e->what());
        return zyrtest::ClientConnect::reasonOf(*e);
    }
    std::fprintf(stderr, "session failed: %s\n", failure.what());
    if (const auto* e = dynamic_cast<const ZyrpException*>(&failure))
        return e->getReason() == 0 ? 0xFFFF : e->getReason();
    if (dynamic_cast<const sefo::io::SefoIOException*>(&failure) != nullptr) return REASON_NETWORK_UNAVAILABLE;
    return 0xFFFF;
}

// What the command line asks for after its options: the echo operation, a
// script's terminal session, or one operation through the tools API.
enum class Task {
    Echo,
    Script,
    MoveFiles,  // an upload or a download
    RenameLink,
    MakeDirectory,
    Remove,
    ChangeAttributes,
    Listing,
    RemoteCopy,
    WorkingDirectory
};

// The operations the command line may name, each with its operands, and
// the one it names.
struct Operations {
    zyrtest::ClientTransfer transfer;
    zyrtest::ClientRenameLink renameLink;
    zyrtest::ClientMakeDirectory makeDirectory;
    zyrtest::ClientRemove remove;
    zyrtest::ClientChangeAttributes changeAttributes;
    zyrtest::ClientListing listing;
    zyrtest::ClientRemoteTransfer remoteTransfer;
    zyrtest::ClientWorkingDirectory workingDirectory;
    Task task = Task::Echo;
    std::string scriptPath;
};

// Reads the options and the verb with its operands after the five fixed
// arguments; false for a command line the client cannot run.
bool readCommandLine(int argc, char** argv, Options& options, zyrtest::ClientConnect& connect, Operations& ops) {
    if (argc < 6) return false;
    for (int i = 6; i < argc; ++i) {
        const char* word = argv[i];
        const auto operands = [&] { return std::vector<std::string>(argv + i + 1, argv + argc); };
        if (std::strcmp(word, "script") == 0) {
            ops.task = Task::Script;
            if (i + 2 != argc) return false;
            ops.scriptPath = argv[i + 1];
            return true;
        }
        if (zyrtest::ClientTransfer::isVerb(word)) {
            ops.task = Task::MoveFiles;
            return ops.transfer.setOperands(word, operands());
        }
        if (zyrtest::ClientRenameLink::isVerb(word)) {
            ops.task = Task::RenameLink;
            return ops.renameLink.setOperands(word, operands());
        }
        if (zyrtest::ClientMakeDirectory::isVerb(word)) {
            ops.task = Task::MakeDirectory;
            return ops.makeDirectory.setOperands(word, operands());
        }
        if (zyrtest::ClientChangeAttributes::isVerb(word)) {
            ops.task = Task::ChangeAttributes;
            return ops.changeAttributes.setOperands(word, operands());
        }
        if (zyrtest::ClientListing::isVerb(word)) {
            ops.task = Task::Listing;
            return ops.listing.setOperands(word, operands());
        }
        if (zyrtest::ClientRemoteTransfer::isVerb(word)) {
            ops.task = Task::RemoteCopy;
            return ops.remoteTransfer.setOperands(word, operands());
        }
        if (zyrtest::ClientWorkingDirectory::isVerb(word)) {
            // A change of directory exists only inside a script's terminal.
            ops.task = Task::WorkingDirectory;
            return ops.workingDirectory.setOperands(word, operands()) && !ops.workingDirectory.isChange();
        }
        if (zyrtest::ClientRemove::isVerb(word)) {
            ops.task = Task::Remove;
            return ops.remove.setOperands(word, operands());
        }
        if (!parseOption(word, options) && !connect.parseOption(word) && !ops.transfer.parseOption(word) &&
            !ops.renameLink.parseOption(word) && !ops.remove.parseOption(word) && !ops.listing.parseOption(word))
            return false;
    }
    return true;
}

// Wipes the password, prints the reason line the tests read last and gives
// the program's exit status.
int finish(int reason, std::string& password) {
    OPENSSL_cleanse(password.data(), password.size());
    zyrtest::printReasonLine("reason", static_cast<uint16_t>(reason));
    return reason == 0 ? 0 : 1;
}

// A script's operations in one terminal session through the tools API,
// which sets the engine up.
int runScript(zyrtest::ClientScript& script, char** argv, zyrtest::ClientConnect& connect, const Options& options,
              std::string& password) {
    int reason = 0;
    try {
        reason = script.run(argv[1], argv[3], connect, argv[5] + 3, options.credentials, options.deflate, password);
    } catch (const std::exception& e) {
        reason = reportFailure(e);
    }
    return finish(reason, password);
}

// The one-shot command of the tools API the command line names.
int runOneCommand(Operations& ops, zyrtest::ClientCommand& command) {
    switch (ops.task) {
        case Task::RenameLink:
            return ops.renameLink.run(command);
        case Task::Remove:
            return ops.remove.run(command);
        case Task::ChangeAttributes:
            return ops.changeAttributes.run(command);
        case Task::Listing:
            return ops.listing.run(command);
        case Task::RemoteCopy:
            return ops.remoteTransfer.run(command);
        case Task::WorkingDirectory:
            return ops.workingDirectory.run(command);
        case Task::MakeDirectory:
            return ops.makeDirectory.run(command);
        default:
            return ops.transfer.run(command);
    }
}

// A single operation through the tools API, which sets the engine up.
int runOperation(Operations& ops, char** argv, zyrtest::ClientConnect& connect, const Options& options,
                 std::string& password) {
    zyrtest::ClientLibrary library;
    // A local copy (no host) checks no server's certificate: it reads none.
    if (argv[1][0] != '\0' && !zyrtest::loadTrustedCertificates(argv[5] + 3)) return 2;
    int reason = 0;
    try {
        if (ops.task == Task::MoveFiles && ops.transfer.needsEndPoint(connect.answersProxy())) {
            reason = ops.transfer.run(argv[1], argv[3], connect.initiator(), options.credentials, connect.handlers(),
                                      options.deflate, password);
        } else {
            zyrtest::ClientCommand command(argv[1], argv[3], connect, ops.transfer, options.credentials,
                                           options.deflate, password);
            reason = runOneCommand(ops, command);
        }
    } catch (const std::exception& e) {
        reason = reportFailure(e);
    }
    return finish(reason, password);
}

// The echo operation over a session of the client's own.
int runEcho(char** argv, zyrtest::ClientConnect& connect, const Options& options, uint8_t cipher, bool acceptUnverified,
            bool trusted, std::string& password) {
    zyrsesstest::ClientSystemScope system;
    if (trusted) {
        try {
            _zyr::security::ZyrsKeyStore::setup(argv[5] + 3, "");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot load the trusted certificates: %s\n", e.what());
            return 2;
        }
    }
    int reason = 0;
    zyrtest::ChannelRequest intercepter(options.channels);
    zyrtest::EchoOperation operation(true, options.chunks, options.size);
    try {
        std::unique_ptr<ZyrpSessionProperties> props(clientProperties(connect.createSessionProperties(), argv[1],
                                                                      argv[3], cipher, acceptUnverified,
                                                                      options.deflate, options.credentials, password));
        intercepter.applyTo(*props);
        // The connect takes the properties, also when it fails.
        std::unique_ptr<ZyrpSession> session(connect.connect(argv[1], props.release(), &intercepter));
        session->setHandshakeTimeout(HANDSHAKE_TIMEOUT_SECONDS);
        session->negotiate(&operation);
        if (!session->isEstablished()) throw ZyrpException("zyr_test_client", __LINE__, "not established", 0);
        printNegotiated(*session->getProperties());
        if (options.spoilProof) zyrtest::spoilSecondaryChannelProofs(*session);
        bool finished = false;
        try {
            finished = operation.runOn(*session);
        } catch (...) {
            std::printf("channels %u\n", zyrtest::channelsEstablished(*session));
            throw;
        }
        std::printf("channels %u\nechoed %u\ncorrupt %u\n", zyrtest::channelsEstablished(*session), operation.echoed(),
                    operation.corrupt());
        if (!finished) reason = session->getAbortReason() == 0 ? 0xFFFF : session->getAbortReason();
    } catch (const std::exception& e) {
        reason = reportFailure(e);
    }
    return finish(reason, password);
}

}  // namespace

int main(int argc, char** argv) {
    zyrtest::traceCrashes();
    // Each line the tests read is out as soon as it is printed, whatever
    // ends the program afterwards.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    zyrtest::applyTestLogLevel();
    Options options;
    zyrtest::ClientConnect connect(HANDSHAKE_TIMEOUT_SECONDS, &zyrtest::ClientCredentials::passphraseHandler());
    Operations ops;
    if (!readCommandLine(argc, argv, options, connect, ops)) {
        std::fprintf(stderr,
                     "usage: %s HOST PORT USER CIPHER (ca=FILE | accept-unverified) [OPTION...] [(upload | download | "
                     "rename | link) SRC... DST | mkdir [-p] PATH... | rm [FLAG...] PATH... | (chmod | chown | chgrp) "
                     "[FLAG...] (MODE | OWNER[:GROUP] | GROUP) PATH... | ls [OPTION...] [PATH...] | rcopy [-r] SRC... "
                     "DST | pwd [-L|-P] | script SCRIPT]\n",
                     argv[0]);
        return 2;
    }
    const bool acceptUnverified = std::strcmp(argv[5], "accept-unverified") == 0;
    const bool trusted = std::strncmp(argv[5], "ca=", 3) == 0;
    if (!acceptUnverified && !trusted) {
        std::fprintf(stderr, "say how the server is verified: ca=FILE or accept-unverified\n");
        return 2;
    }
    const auto cipher = static_cast<uint8_t>(std::strtoul(argv[4], nullptr, 16));
    if (ops.task != Task::Echo && (!trusted || !ops.transfer.setCipher(cipher))) {
        std::fprintf(stderr, "a transfer verifies the server with ca=FILE and offers a cipher the option set names\n");
        return 2;
    }
    if (ops.task == Task::Remove && ops.remove.isVerbose()) {
        std::fprintf(stderr, "rm -v asks for what the tools API does not offer\n");
        return 2;
    }
    zyrtest::ClientScript script;
    if (!ops.scriptPath.empty() && !script.load(ops.scriptPath, ops.transfer)) return 2;
    std::string password;
    std::getline(std::cin, password);
    connect.readProxyPassword(std::cin);
    connect.setServer(static_cast<uint16_t>(std::atoi(argv[2])), trusted ? argv[5] + 3 : "");

    if (!ops.scriptPath.empty()) return runScript(script, argv, connect, options, password);
    if (ops.task != Task::Echo) return runOperation(ops, argv, connect, options, password);
    return runEcho(argv, connect, options, cipher, acceptUnverified, trusted, password);
}
