#pragma once
// Certificates for TLS WebSocket tests and benchmarks, made by openssl: a
// test CA and server certificates it signs. Needs neither gtest nor the test
// support library, so the benchmark uses it too.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

// Runs openssl with argv (without the program name), its output discarded;
// whether it succeeded.
inline bool wsRunOpenssl(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "openssl");
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, "openssl", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A CA in dir: "ca.pem" and "ca.key".
inline bool wsMakeCa(const std::string& dir) {
    return wsRunOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", dir + "/ca.key", "-out", dir + "/ca.pem", "-days", "1", "-subj",
                         "/CN=zyr-test-ca"});
}

// A server certificate "<name>.pem" with its key "<name>.key" for the names
// in san, signed by the CA of wsMakeCa in the same dir.
inline bool wsMakeSignedCertificate(const std::string& dir, const std::string& name, const std::string& san) {
    return wsRunOpenssl({"req",
                         "-x509",
                         "-newkey",
                         "ec",
                         "-pkeyopt",
                         "ec_paramgen_curve:prime256v1",
                         "-nodes",
                         "-keyout",
                         dir + "/" + name + ".key",
                         "-out",
                         dir + "/" + name + ".pem",
                         "-days",
                         "1",
                         "-subj",
                         "/CN=zyr-test-server",
                         "-CA",
                         dir + "/ca.pem",
                         "-CAkey",
                         dir + "/ca.key",
                         "-addext",
                         "subjectAltName=" + san,
                         "-addext",
                         "basicConstraints=critical,CA:FALSE"});
}

}  // namespace
