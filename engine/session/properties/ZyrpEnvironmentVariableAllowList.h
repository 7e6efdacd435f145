#pragma once

#include <set>
#include <string>

namespace _zyr::proto {

// The names of the environment variables a peer may have the accepting side
// set, remove or read. Empty unless configured, so a peer changes nothing.
// The loader's variables (LD_*), PATH and IFS are never permitted, even when
// listed, nor is an empty name.
class ZyrpEnvironmentVariableAllowList {
public:
    void add(const std::string& name) { _names.insert(name); }
    bool permits(const std::string& name) const;
    // Whether no configuration can ever permit the name.
    static bool isForbidden(const std::string& name);

private:
    std::set<std::string> _names;
};

}  // namespace _zyr::proto
