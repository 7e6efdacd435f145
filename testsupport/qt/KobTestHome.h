#pragma once
// A private home for one test process: a fresh folder under the system
// temporary folder holding "home" and the XDG data, config, cache, state and
// runtime folders, each owner-only. While the object lives, HOME and the
// XDG_*_HOME variables and XDG_RUNTIME_DIR name them, and the session bus is
// one that is not there; the folder and all its
// contents are removed when it goes away.
#include <string>

namespace kobtest {

class KobTestHome {
public:
    KobTestHome();
    ~KobTestHome();
    KobTestHome(const KobTestHome&) = delete;
    KobTestHome& operator=(const KobTestHome&) = delete;

    // The folder that holds the home and the XDG folders.
    const std::string& root() const { return _root; }
    const std::string home() const { return _root + "/home"; }
    const std::string dataHome() const { return _root + "/data"; }
    const std::string configHome() const { return _root + "/config"; }
    const std::string cacheHome() const { return _root + "/cache"; }
    const std::string stateHome() const { return _root + "/state"; }
    const std::string runtimeDir() const { return _root + "/runtime"; }

private:
    std::string _root;
};

}  // namespace kobtest
