#pragma once
// The engine's test server and test client as processes of their own for
// the transfer benchmarks, so that they are timed and measured as a user
// runs them: a server key and self-signed certificate made once by openssl,
// and the user "alice", who logs in with an Ed25519 key from ssh-keygen as
// the ssh rows do (a session without encryption takes no password). The
// programs are built with the unit tests (ZYR_TESTS=ON); without them every
// row that needs them says so.
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace zyrbench {

#ifdef ZYR_TEST_SERVER
inline const std::string TEST_SERVER = ZYR_TEST_SERVER;
inline const std::string TEST_CLIENT = ZYR_TEST_CLIENT;
#else
inline const std::string TEST_SERVER;
inline const std::string TEST_CLIENT;
#endif

inline constexpr auto ENGINE_WAIT = std::chrono::seconds(60);
inline constexpr auto ENGINE_TRANSFER_WAIT = std::chrono::minutes(10);

// One timed run of a program: the seconds from its start to its end, its
// peak resident memory when known, and, when it failed, why.
struct TimedRun {
    double seconds = -1;
    uint64_t peakResidentBytes = 0;
    std::string failure;
};

// The end of what a program wrote to standard error, enough to say why it
// failed.
inline std::string lastWords(const std::string& text) {
    constexpr size_t KEPT = 400;
    return text.size() <= KEPT ? text : text.substr(text.size() - KEPT);
}

// The server's key and certificate, its user file and alice's key with the
// authorized-keys file that lists it, made once; failure says why they could
// not be. The user file's password is drawn for this run and never used, so
// that nobody else on the machine logs in to the server while it listens.
struct EngineCredentials {
    zyrtest::TempDir dir;
    std::string failure;
    std::string key() const { return dir.file("key.pem"); }
    std::string cert() const { return dir.file("cert.pem"); }
    std::string users() const { return dir.file("users"); }
    std::string userKey() const { return dir.file("alice"); }
    std::string authorizedKeys() const { return dir.file("%u.pub"); }
};

inline const EngineCredentials& engineCredentials() {
    static EngineCredentials credentials;
    static const bool made = [] {
        std::string drawn(16, '\0');
        std::ifstream("/dev/urandom", std::ios::binary).read(drawn.data(), static_cast<std::streamsize>(drawn.size()));
        if (TEST_SERVER.empty()) {
            credentials.failure = "the test server and client are built only with ZYR_TESTS=ON";
        } else if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("ssh-keygen")) {
            credentials.failure = "openssl or ssh-keygen is not installed";
        } else if (zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                        credentials.key(), "-out", credentials.cert(), "-days", "2", "-subj",
                                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})
                           .status != 0 ||
                   zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", credentials.userKey()})
                           .status != 0) {
            credentials.failure = "openssl or ssh-keygen could not make a key";
        } else {
            credentials.dir.write("users", "alice:" + zyrtest::toHex(drawn) + "\n");
        }
        return true;
    }();
    (void)made;
    return credentials;
}

// A test server on a free loop-back port that serves transfers beneath
// root, offering each session the number of channels given, or what the
// further options say (e.g. "serve=rename"). It is killed when the object
// goes.
class EngineServer {
public:
    EngineServer(const std::string& root, uint32_t channels, const std::vector<std::string>& options = {}) {
        const EngineCredentials& credentials = engineCredentials();
        _failure = credentials.failure;
        if (!_failure.empty()) return;
        std::vector<std::string> argv = {TEST_SERVER,
                                         "127.0.0.1",
                                         "0",
                                         credentials.key(),
                                         credentials.cert(),
                                         credentials.users(),
                                         "root=" + root,
                                         "authorized-keys=" + credentials.authorizedKeys(),
                                         "channels=" + std::to_string(channels)};
        argv.insert(argv.end(), options.begin(), options.end());
        _program = std::make_unique<zyrtest::SpawnedProgram>(argv, _outputs.file("server.err"));
        if (const auto line = _program->waitForLine("listening ", ENGINE_WAIT)) {
            _port = line->substr(10);
        } else if (_program->wait(ENGINE_WAIT) == 2) {
            _failure = "the test server does not serve transfers yet (it answered usage)";
        } else {
            _failure = "the test server did not listen: " + lastWords(_program->errorOutput());
        }
    }

    ~EngineServer() {
        if (_program) _program->kill(SIGTERM);
    }

    EngineServer(const EngineServer&) = delete;
    EngineServer& operator=(const EngineServer&) = delete;

    // Empty once the server listens; otherwise why it does not.
    const std::string& failure() const { return _failure; }
    const std::string& port() const { return _port; }
    zyrtest::SpawnedProgram& program() { return *_program; }

private:
    zyrtest::TempDir _outputs;
    std::unique_ptr<zyrtest::SpawnedProgram> _program;
    std::string _port;
    std::string _failure;
};

// Runs the test client against the server on port with the cipher code
// (hexadecimal), deflate offered or not, the channels asked for and the
// operation's words (e.g. "upload", SRC, DST).
inline TimedRun runEngineClient(const std::string& port, const std::string& cipher, bool deflate, uint32_t channels,
                                const std::vector<std::string>& operation) {
    TimedRun run;
    const EngineCredentials& credentials = engineCredentials();
    std::vector<std::string> argv = {
        TEST_CLIENT, "127.0.0.1", port, "alice", cipher, "ca=" + credentials.cert(), "key=" + credentials.userKey()};
    if (deflate) argv.emplace_back("deflate");
    argv.insert(argv.end(), {"channels=" + std::to_string(channels), "transport=tcp"});
    argv.insert(argv.end(), operation.begin(), operation.end());
    zyrtest::TempDir outputs;
    const auto start = std::chrono::steady_clock::now();
    zyrtest::SpawnedProgram client(argv, outputs.file("client.err"));
    // The key has no passphrase.
    client.write("\n");
    client.closeInput();
    std::string reason = "none";
    while (const auto line = client.readLine(ENGINE_TRANSFER_WAIT)) {
        if (line->rfind("reason ", 0) == 0) reason = line->substr(7);
    }
    const auto end = std::chrono::steady_clock::now();
    const std::optional<int> status = client.wait(ENGINE_WAIT);
    run.peakResidentBytes = client.peakResidentBytes();
    if (status == 0) {
        run.seconds = std::chrono::duration<double>(end - start).count();
    } else if (status == 2) {
        run.failure = "the test client cannot " + operation.front() + " yet (it answered usage)";
    } else {
        run.failure = "the test client failed, reason " + reason + ": " + lastWords(client.errorOutput());
    }
    return run;
}

}  // namespace zyrbench
