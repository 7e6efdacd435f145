#pragma once
// A throwaway OpenSSH server for the benchmarks that run scp and rsync
// beside our own transfers: /usr/sbin/sshd in the foreground on a free
// loop-back port, with a host key, a client key and its configuration made
// in a temporary directory, taking the client key alone for the user who
// runs the benchmark. It is stopped and its directory removed when the
// object goes.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "testsupport/FreePort.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace zyrbench {

class SshDaemon {
public:
    static constexpr const char* SSHD = "/usr/sbin/sshd";

    SshDaemon() {
        if (::access(SSHD, X_OK) != 0 || !zyrtest::haveProgram("ssh-keygen")) {
            _failure = "openssh-server is not installed (no /usr/sbin/sshd or ssh-keygen)";
            return;
        }
        // sshd's unprivileged child works in this empty directory.
        ::mkdir("/run/sshd", 0755);
        for (const char* key : {"host_key", "client_key"}) {
            if (runTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", _dir.file(key)}) < 0) {
                _failure = "ssh-keygen could not make a key";
                return;
            }
        }
        _dir.write("authorized_keys", zyrtest::readFile(_dir.file("client_key.pub")));
        _port = zyrtest::freePort();
        const std::vector<std::string> settings = {
            "ListenAddress 127.0.0.1",           "Port " + std::to_string(_port),
            "HostKey " + _dir.file("host_key"),  "AuthorizedKeysFile " + _dir.file("authorized_keys"),
            "PidFile " + _dir.file("sshd.pid"),  "StrictModes no",
            "PasswordAuthentication no",         "KbdInteractiveAuthentication no",
            "PermitRootLogin prohibit-password", "Subsystem sftp internal-sftp"};
        std::string config;
        for (const std::string& setting : settings) config += setting + "\n";
        _dir.write("sshd_config", config);
        _sshd = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{SSHD, "-D", "-e", "-f", _dir.file("sshd_config")}, _dir.file("sshd.err"));
        if (_port == 0 || !zyrtest::waitForPort(_port)) _failure = "sshd did not listen: " + _sshd->errorOutput();
    }

    ~SshDaemon() {
        if (!_sshd) return;
        _sshd->kill(SIGTERM);
        _sshd->wait(std::chrono::seconds(10));
    }

    SshDaemon(const SshDaemon&) = delete;
    SshDaemon& operator=(const SshDaemon&) = delete;

    // Empty once the server listens; otherwise why it does not.
    const std::string& failure() const { return _failure; }

    // The ssh options that log in with the client key without asking
    // anything and without keeping the throwaway host key.
    std::vector<std::string> sshOptions() const {
        return {"-i", _dir.file("client_key"),
                "-o", "StrictHostKeyChecking=no",
                "-o", "UserKnownHostsFile=/dev/null",
                "-o", "BatchMode=yes",
                "-o", "LogLevel=ERROR"};
    }
    std::string port() const { return std::to_string(_port); }

private:
    zyrtest::TempDir _dir;
    uint16_t _port = 0;
    std::string _failure;
    std::unique_ptr<zyrtest::SpawnedProgram> _sshd;
};

}  // namespace zyrbench
