/*
 * Works out the engine's data folder from the environment and the app name, and keeps the result.
 */
#include <cstdlib>

#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyr_terminal_proxy.h"
#include "sefo/rt/SefoSystem.h"

namespace {
std::string gAppName = "zyr_terminal_proxy_client";
std::string gBaseDir;
}  // namespace

void _setup_set_app_name(const std::string& name) {
    gAppName = name;
}

const std::string& _setup_get_base_dir() {
    // A name set after the first call no longer changes the folder.
    if (!gBaseDir.empty()) return gBaseDir;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string data;
    // A relative XDG_DATA_HOME is ignored.
    if (dataHome != nullptr && dataHome[0] == '/') {
        data = dataHome;
    } else {
        const std::string home = sefo::_rt::SefoSystem::getHomeDirectory(nullptr);
        data = (home.empty() ? std::string(".") : home) + "/.local/share";
    }
    gBaseDir = data + "/" + gAppName;
    return gBaseDir;
}
