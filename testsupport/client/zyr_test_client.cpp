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

}  // namespace

int main(int argc, char** argv) {
    zyrtest::traceCrashes();
    // Each line the tests read is out as soon as it is printed, whatever
    // ends the program afterwards.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    zyrtest::applyTestLogLevel();
    Options options;
    zyrtest::ClientConnect connect(HANDSHAKE_TIMEOUT_SECONDS, &zyrtest::ClientCredentials::passphraseHandler());
    zyrtest::ClientTransfer transfer;
    zyrtest::ClientRenameLink renameLink;
    zyrtest::ClientMakeDirectory makeDirectory;
    zyrtest::ClientRemove remove;
    zyrtest::ClientChangeAttributes changeAttributes;
    zyrtest::ClientListing listing;
    bool listingRaw = false;
    zyrtest::ClientRemoteTransfer remoteTransfer;
    bool copyingRemotely = false;
    zyrtest::ClientWorkingDirectory workingDirectory;
    bool printingDirectory = false;
    bool renaming = false;
    bool makingDirectories = false;
    bool removing = false;
    bool changingAttributes = false;
    bool transferring = false;
    bool movingFiles = false;  // an upload or a download
    std::string scriptPath;
    bool usable = argc >= 6;
    for (int i = 6; usable && i < argc; ++i) {
        if (std::strcmp(argv[i], "script") == 0) {
            usable = i + 2 == argc;
            if (usable) scriptPath = argv[i + 1];
            transferring = true;
            break;
        }
        if (zyrtest::ClientTransfer::isVerb(argv[i])) {
            usable = transfer.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = movingFiles = true;
            break;
        }
        if (zyrtest::ClientRenameLink::isVerb(argv[i])) {
            usable = renameLink.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = renaming = true;
            break;
        }
        if (zyrtest::ClientMakeDirectory::isVerb(argv[i])) {
            usable = makeDirectory.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = makingDirectories = true;
            break;
        }
        if (zyrtest::ClientChangeAttributes::isVerb(argv[i])) {
            usable = changeAttributes.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = changingAttributes = true;
            break;
        }
        if (zyrtest::ClientListing::isVerb(argv[i])) {
            usable = listing.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = listingRaw = true;
            break;
        }
        if (zyrtest::ClientRemoteTransfer::isVerb(argv[i])) {
            usable = remoteTransfer.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = copyingRemotely = true;
            break;
        }
        if (zyrtest::ClientWorkingDirectory::isVerb(argv[i])) {
            // A change of directory exists only inside a script's terminal.
            usable = workingDirectory.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc)) &&
                     !workingDirectory.isChange();
            transferring = printingDirectory = true;
            break;
        }
        if (zyrtest::ClientRemove::isVerb(argv[i])) {
            usable = remove.setOperands(argv[i], std::vector<std::string>(argv + i + 1, argv + argc));
            transferring = removing = true;
            break;
        }
        usable = parseOption(argv[i], options) || connect.parseOption(argv[i]) || transfer.parseOption(argv[i]) ||
                 renameLink.parseOption(argv[i]) || remove.parseOption(argv[i]) || listing.parseOption(argv[i]);
    }
    if (!usable) {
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
    if (transferring && (!trusted || !transfer.setCipher(cipher))) {
        std::fprintf(stderr, "a transfer verifies the server with ca=FILE and offers a cipher the option set names\n");
        return 2;
    }
    if (removing && remove.isVerbose()) {
        std::fprintf(stderr, "rm -v asks for what the tools API does not offer\n");
        return 2;
    }
    zyrtest::ClientScript script;
    if (!scriptPath.empty() && !script.load(scriptPath, transfer)) return 2;
    std::string password;
    std::getline(std::cin, password);
    connect.readProxyPassword(std::cin);
    connect.setServer(static_cast<uint16_t>(std::atoi(argv[2])), trusted ? argv[5] + 3 : "");

    if (!scriptPath.empty()) {
        // A terminal session through the tools API, which sets the engine up.
        int reason = 0;
        try {
            reason = script.run(argv[1], argv[3], connect, argv[5] + 3, options.credentials, options.deflate, password);
        } catch (const std::exception& e) {
            reason = reportFailure(e);
        }
        OPENSSL_cleanse(password.data(), password.size());
        zyrtest::printReasonLine("reason", static_cast<uint16_t>(reason));
        return reason == 0 ? 0 : 1;
    }
    if (transferring) {
        // A single operation through the tools API, which sets the engine up.
        zyrtest::ClientLibrary library;
        // A local copy (no host) checks no server's certificate: it reads
        // none.
        if (argv[1][0] != '\0' && !zyrtest::loadTrustedCertificates(argv[5] + 3)) return 2;
        int reason = 0;
        try {
            if (movingFiles && transfer.needsEndPoint(connect.answersProxy())) {
                reason = transfer.run(argv[1], argv[3], connect.initiator(), options.credentials, connect.handlers(),
                                      options.deflate, password);
            } else {
                zyrtest::ClientCommand command(argv[1], argv[3], connect, transfer, options.credentials,
                                               options.deflate, password);
                if (renaming) {
                    reason = renameLink.run(command);
                } else if (removing) {
                    reason = remove.run(command);
                } else if (changingAttributes) {
                    reason = changeAttributes.run(command);
                } else if (listingRaw) {
                    reason = listing.run(command);
                } else if (copyingRemotely) {
                    reason = remoteTransfer.run(command);
                } else if (printingDirectory) {
                    reason = workingDirectory.run(command);
                } else if (makingDirectories) {
                    reason = makeDirectory.run(command);
                } else {
                    reason = transfer.run(command);
                }
            }
        } catch (const std::exception& e) {
            reason = reportFailure(e);
        }
        OPENSSL_cleanse(password.data(), password.size());
        zyrtest::printReasonLine("reason", static_cast<uint16_t>(reason));
        return reason == 0 ? 0 : 1;
    }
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
    OPENSSL_cleanse(password.data(), password.size());
    zyrtest::printReasonLine("reason", static_cast<uint16_t>(reason));
    return reason == 0 ? 0 : 1;
}
