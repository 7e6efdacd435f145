#pragma once

#include <string>

namespace fs {

// The options of one upload, download or synchronisation.
class KobZyrTransferOptions {
public:
    virtual ~KobZyrTransferOptions() = default;

    // Turns a chown value "user:group", "user", "user:" or ":group" into the
    // rsync maps "*:user" and "*:group"; a map whose part is empty is left
    // as it was. False for an empty value, a value without a name or one
    // with a second colon.
    static bool parseChown(const std::string& chown, std::string& usermap, std::string& groupmap);
};

}  // namespace fs
