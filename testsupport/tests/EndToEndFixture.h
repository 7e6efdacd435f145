#pragma once
// What the end-to-end tests share: the server's key and certificate and its
// user file, made once a suite, and the test server and test client started
// as processes of their own, their output read line by line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"
#include "testsupport/tests/EndToEndTestUser.h"

namespace zyrtest::e2e {

using namespace std::chrono_literals;
using zyrtest::SpawnedProgram;

inline constexpr auto WAIT = 60s;
inline const std::string PASSWORD = "open sesame";

// Lines that no orderly run writes: the WebSocket library's own, its
// complaint about a proxy setting, and an orderly end logged as a transport
// failure.
inline const std::vector<std::string> NOISE = {
    "LWS:", "NET CLI SRV", "using TLS mode", "http_proxy needs", "No socket is bound", "Failure in transport"};

inline void expectQuiet(const std::string& text) {
    for (const std::string& noise : NOISE) EXPECT_EQ(text.find(noise), std::string::npos) << noise << " in:\n" << text;
}

inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Every exception the client reports has a message: no line ends at the
// colon that comes before one.
inline void expectNoEmptyMessage(const std::string& err) {
    size_t start = 0;
    for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = err.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_FALSE(!line.empty() && line.back() == ':') << err;
    }
}

// The server's key and certificate (a self-signed CA naming 127.0.0.1), a
// certificate of someone else, which trusts nothing the server has, and the
// server's user file, in a folder of the suite's own.
class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) return;
        _dir = new zyrtest::TempDir();
        if (!zyrtest::copyTestCredentials(_dir->path())) {
            delete _dir;
            _dir = nullptr;
            return;
        }
        _dir->write("users", "alice:" + PASSWORD + "\nbob:other\n");
    }
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }

    void SetUp() override {
        if (_dir == nullptr) GTEST_SKIP() << "the build made no server key (openssl was missing)";
    }
    // After a failed test, what the server wrote to its error output (why a
    // session of its own failed, or a sanitizer's report) and how it ended
    // when it has.
    void TearDown() override {
        if (!HasFailure() || !server) return;
        std::cerr << "the test server's errors:\n" << server->errorOutput() << "\n";
        if (const auto ended = server->wait(std::chrono::milliseconds(0)))
            std::cerr << "the test server ended with status " << *ended << " (-1: a signal)\n";
    }

    // Starts a server and answers its TCP port, or an empty string; the
    // ports of its other listeners go to listening ("ws", "wss", "kelv").
    std::string startServer(const std::vector<std::string>& options = {}, const std::string& port = "0") {
        const auto from = [this](const std::string& name) {
            return serverFiles.empty() ? _dir->file(name) : serverFiles + "/" + name;
        };
        std::vector<std::string> argv = serverWrapper;
        argv.insert(argv.end(), {ZYR_TEST_SERVER, "127.0.0.1", port, from("key.pem"), from("cert.pem"), from("users")});
        argv.insert(argv.end(), options.begin(), options.end());
        server = std::make_unique<SpawnedProgram>(argv, outputs.file("server.err"));
        while (auto line = server->readLine(WAIT)) {
            if (line->rfind("listening ", 0) == 0) return line->substr(10);
            const size_t space = line->find(' ');
            if (line->rfind("listening-", 0) == 0 && space != std::string::npos) {
                listening[line->substr(10, space - 10)] = line->substr(space + 1);
            }
        }
        return std::string();
    }

    // A client under way, its password given (and then the proxy's, when
    // there is one).
    std::unique_ptr<SpawnedProgram> startClient(const std::string& port, const std::string& user,
                                                const std::string& password, const std::string& cipher = "31",
                                                const std::string& verification = "", bool deflate = false,
                                                const std::vector<std::string>& extra = {},
                                                const std::string& proxyPassword = "") {
        std::vector<std::string> argv;
        if (!clientEnvironment.empty()) argv.emplace_back("/usr/bin/env");
        argv.insert(argv.end(), clientEnvironment.begin(), clientEnvironment.end());
        argv.insert(argv.end(), {ZYR_TEST_CLIENT, "127.0.0.1", port, user, cipher,
                                 verification.empty() ? "ca=" + _dir->file("cert.pem") : verification});
        if (deflate) argv.emplace_back("deflate");
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto client =
            std::make_unique<SpawnedProgram>(argv, outputs.file("client-" + std::to_string(++clients) + ".err"));
        client->write(password + "\n");
        if (!proxyPassword.empty()) client->write(proxyPassword + "\n");
        client->closeInput();
        return client;
    }

    // What the client printed as "key value" lines, after its exit; of an
    // "exit" or "reason" line the code alone, without the text of its cause.
    // All of its output goes to out as well when given.
    static std::map<std::string, std::string> finishClient(SpawnedProgram& client, std::string* out = nullptr,
                                                           std::optional<int>* status = nullptr) {
        std::map<std::string, std::string> printed;
        while (auto line = client.readLine(WAIT)) {
            if (out != nullptr) *out += *line + "\n";
            const size_t space = line->find(' ');
            if (space == std::string::npos) continue;
            const std::string key = line->substr(0, space);
            std::string value = line->substr(space + 1);
            if (key == "exit" || key == "reason") value = value.substr(0, value.find(' '));
            printed[key] = value;
        }
        const auto ended = client.wait(WAIT);
        EXPECT_TRUE(ended.has_value()) << "the client did not end";
        if (status != nullptr) *status = ended;
        return printed;
    }

    // All a client said: its "key value" lines, its standard output and its
    // standard error, and how it ended (-1 for a signal).
    struct Said {
        std::map<std::string, std::string> printed;
        std::string out;
        std::string err;
        std::optional<int> status;
        // The exit code the client printed; "none" when it printed none,
        // which a comparison then shows beside the client's output.
        std::string exitCode() const {
            const auto exit = printed.find("exit");
            return exit == printed.end() ? "none" : exit->second;
        }
        // Its output, its error output and how it ended, for a failure's
        // message.
        std::string told() const {
            return out + err + "the client ended with status " + (status ? std::to_string(*status) : "none") +
                   " (-1: a signal)\n";
        }
    };
    static Said finishSaying(SpawnedProgram& client) {
        Said said;
        said.printed = finishClient(client, &said.out, &said.status);
        said.err = client.errorOutput();
        return said;
    }

    std::map<std::string, std::string> runClient(const std::string& port, const std::string& user,
                                                 const std::string& password, const std::string& cipher = "31",
                                                 const std::string& verification = "") {
        return finishClient(*startClient(port, user, password, cipher, verification));
    }

    // What the server printed for its next session (or for the one it
    // numbered so, when the prefix names it): "reason", "echoed", "corrupt"
    // and "channels".
    std::map<std::string, std::string> serverSession(const std::string& prefix = "session ") {
        std::map<std::string, std::string> printed;
        const auto line = server->waitForLine(prefix, WAIT);
        if (!line) return printed;
        for (const char* key : {"reason", "echoed", "corrupt", "channels"}) {
            const size_t at = line->find(std::string(" ") + key + " ");
            if (at == std::string::npos) continue;
            const size_t from = at + std::strlen(key) + 2;
            printed[key] = line->substr(from, line->find(' ', from) - from);
        }
        return printed;
    }
    std::string serverReason() {
        const auto printed = serverSession();
        const auto reason = printed.find("reason");
        return reason == printed.end() ? "none" : reason->second;
    }

    std::unique_ptr<SpawnedProgram> server;
    // The words the server's command starts with (a tracer, a change of
    // user, a resource limit), and the directory it reads its key,
    // certificate and user file from when not the suite's own (copyServerFiles).
    std::vector<std::string> serverWrapper;
    std::string serverFiles;
    std::map<std::string, std::string> listening;
    // NAME=VALUE words the client's environment gets besides the test's.
    std::vector<std::string> clientEnvironment;
    // The standard error of the server and of each client.
    zyrtest::TempDir outputs;
    int clients = 0;

    static std::string file(const std::string& name) { return _dir->file(name); }

    // Copies the server's key, certificate and user file into directory,
    // where the server then reads them.
    void copyServerFiles(const std::string& directory) {
        for (const char* name : {"key.pem", "cert.pem", "users"})
            std::filesystem::copy_file(_dir->file(name), directory + "/" + name);
        serverFiles = directory;
    }

    // Runs the server as user, who gets its files (copied into a directory
    // of work, which anyone may now enter) and the paths given.
    void serveAs(const EndToEndTestUser& user, zyrtest::TempDir& work, const std::vector<std::string>& owned) {
        ::chmod(work.path().c_str(), 0755);
        const std::string files = work.file("server");
        ::mkdir(files.c_str(), 0700);
        copyServerFiles(files);
        std::vector<std::string> paths = {files, files + "/key.pem", files + "/cert.pem", files + "/users"};
        paths.insert(paths.end(), owned.begin(), owned.end());
        for (const std::string& path : paths) ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0) << path;
        serverWrapper = user.wrapper();
    }

private:
    static inline zyrtest::TempDir* _dir = nullptr;
};

}  // namespace zyrtest::e2e
