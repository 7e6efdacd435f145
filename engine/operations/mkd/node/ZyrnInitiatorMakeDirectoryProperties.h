#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a make-directory asks for besides the connection: the remote
// directories in the order they were added, duplicates kept, and whether
// their missing parents are created too. The set checks nothing. A copy
// carries parents and the paths; its cursor must be reset before
// iterating.
class ZyrnInitiatorMakeDirectoryProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorMakeDirectoryProperties() = default;
    ZyrnInitiatorMakeDirectoryProperties(const ZyrnInitiatorMakeDirectoryProperties& other);
    ZyrnInitiatorMakeDirectoryProperties& operator=(const ZyrnInitiatorMakeDirectoryProperties& other);
    ~ZyrnInitiatorMakeDirectoryProperties() override = default;

    ZyrnInitiatorMakeDirectoryProperties* createClone() const override;

    bool isParents() const { return _parents; }
    void setParents(bool on) { _parents = on; }

    void addPath(const std::string& path) { _paths.push_back(path); }
    uint64_t getNumberOfPaths() const { return _paths.size(); }
    void resetPathIterator() { _cursor = 0; }
    bool hasNextPath() const { return _cursor < _paths.size(); }
    // SefoIllegalStateException past the last path. The reference stays
    // valid until the next call.
    const std::string& nextPath();

private:
    bool _parents = false;
    std::vector<std::string> _paths;
    size_t _cursor = SIZE_MAX;
    std::string _current;
};

}  // namespace _zyr::node
