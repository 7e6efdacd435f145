/*
 * Copies the key and certificate files from the ZYR_TEST_CREDENTIALS folder, replacing existing
 * ones; it stops at the first failure, leaving earlier copies in place.
 */
#include "testsupport/TestCredentials.h"

#include <filesystem>
#include <system_error>

namespace zyrtest {

bool copyTestCredentials(const std::string& dir) {
    namespace fs = std::filesystem;
    for (const char* name : {"key.pem", "cert.pem", "other-key.pem", "other.pem"}) {
        std::error_code ec;
        fs::copy_file(fs::path(ZYR_TEST_CREDENTIALS) / name, fs::path(dir) / name, fs::copy_options::overwrite_existing,
                      ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace zyrtest
