#include "client/engine-client/KobZyrTransferOptions.h"

namespace fs {

bool KobZyrTransferOptions::parseChown(const std::string& chown, std::string& usermap, std::string& groupmap) {
    const size_t colon = chown.find(':');
    const std::string user = chown.substr(0, colon);
    if (!user.empty()) usermap = "*:" + user;
    std::string group;
    if (colon != std::string::npos) {
        const size_t second = chown.find(':', colon + 1);
        if (second != std::string::npos) return false;
        group = chown.substr(colon + 1);
        if (!group.empty()) groupmap = "*:" + group;
    }
    // A group alone changes the group alone.
    return !user.empty() || !group.empty();
}

}  // namespace fs
