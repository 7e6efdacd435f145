#include "testsupport/qt/KobTestHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kobtest {

namespace {

void makePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot create the test folder " + path);
    }
}

void setVariable(const char* name, const std::string& value) {
    if (::setenv(name, value.c_str(), 1) != 0) {
        throw std::runtime_error(std::string("cannot set ") + name);
    }
}

}  // namespace

KobTestHome::KobTestHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kob-test.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a private test home under " + pattern);
    }
    _root = buffer.data();
    for (const std::string& folder : {home(), dataHome(), configHome(), cacheHome(), stateHome(), runtimeDir()}) {
        makePrivateFolder(folder);
    }
    setVariable("HOME", home());
    setVariable("XDG_DATA_HOME", dataHome());
    setVariable("XDG_CONFIG_HOME", configHome());
    setVariable("XDG_CACHE_HOME", cacheHome());
    setVariable("XDG_STATE_HOME", stateHome());
    setVariable("XDG_RUNTIME_DIR", runtimeDir());
    // The engines a test starts keep their own user's files (statistics,
    // delayed deletions) there too, not in the home of the password database.
    setVariable("ZYR_USER_FOLDER", home() + "/.zyr");
    // PuTTY's tools write their random seed there too: they look for it in
    // the home of the password database, not in HOME.
    setVariable("PUTTYRANDOMSEED", home() + "/.putty-randomseed");
    // No test reaches the developer's session bus, and with it the keyring:
    // a test that needs one starts its own (testsupport/secretservice).
    setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtimeDir() + "/no-bus");
}

KobTestHome::~KobTestHome() {
    // A test may leave a folder it made unreadable or unwritable behind: give
    // the owner every right back before removing the tree.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             _root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(_root, ec);
}

}  // namespace kobtest
