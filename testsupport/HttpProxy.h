#pragma once
// An authenticating HTTP proxy for tests that connect through one: tinyproxy
// with BasicAuth, or squid with Basic (basic_ncsa_auth over an htpasswd
// file) or Digest (digest_file_auth) authentication. It listens on a free
// loop-back port with its configuration in a temporary directory of its own,
// and is stopped when the object goes.
#include <memory>
#include <string>
#include <vector>

#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

class HttpProxy {
public:
    enum class Kind { TINYPROXY, SQUID_BASIC, SQUID_DIGEST };

    // The programs kind needs, checked with haveProgram: true when all are
    // there.
    static bool available(Kind kind);

    // Starts the proxy for one user and password and waits until it
    // listens; throws std::runtime_error when it does not.
    HttpProxy(Kind kind, const std::string& user, const std::string& password);

    int port() const { return _port; }
    // "127.0.0.1:PORT"
    std::string address() const;
    // The realm the proxy names in its challenge.
    const std::string& realm() const { return _realm; }
    // What the proxy logged so far (its requests and their answers), for a
    // failing test to show.
    std::string log() const;

private:
    void startTinyproxy(const std::string& user, const std::string& password);
    void startSquid(Kind kind, const std::string& user, const std::string& password);

    TempDir _dir;
    int _port = 0;
    std::string _realm;
    std::vector<std::string> _logs;
    std::unique_ptr<SpawnedProgram> _program;
};

}  // namespace zyrtest
