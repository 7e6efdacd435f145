#include "testsupport/client/ClientSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"

namespace zyrtest {

ClientOutputLog::ClientOutputLog(const std::string& record) : _path(record) {
    if (!_path.empty()) return;
    // In the folder the caller gives for temporary files, where a client
    // killed before its end leaves it to the caller.
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zyr_test_client.XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot make the output log");
    ::close(fd);
    _path = name;
    _own = true;
}

ClientOutputLog::~ClientOutputLog() {
    if (_own) ::unlink(_path.c_str());
}

bool loadTrustedCertificates(const std::string& caFile) {
    try {
        _zyr::security::ZyrsKeyStore::setup(caFile, "");
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load the trusted certificates: %s\n", e.what());
        return false;
    }
}

}  // namespace zyrtest
