#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a raw listing asks for besides the connection: the remote paths in
// the order they were added, duplicates kept (none: the working
// directory), the listing options as one text, and whether only the
// accepting side's listing command is asked for. The set checks nothing.
// A copy carries all three; its cursor must be reset before iterating.
class ZyrnInitiatorListRawProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorListRawProperties() = default;
    ZyrnInitiatorListRawProperties(const ZyrnInitiatorListRawProperties& other);
    ZyrnInitiatorListRawProperties& operator=(const ZyrnInitiatorListRawProperties& other);
    ~ZyrnInitiatorListRawProperties() override = default;

    ZyrnInitiatorListRawProperties* createClone() const override;

    bool isQueryType() const { return _queryType; }
    void setQueryType(bool on) { _queryType = on; }
    const std::string& getOptions() const { return _options; }
    void setOptions(const std::string& options) { _options = options; }

    void addPath(const std::string& path) { _paths.push_back(path); }
    uint64_t getNumberOfPaths() const { return _paths.size(); }
    void resetPathIterator() { _cursor = 0; }
    bool hasNextPath() const { return _cursor < _paths.size(); }
    // SefoIllegalStateException past the last path. The reference stays
    // valid until the next call.
    const std::string& nextPath();

private:
    bool _queryType = false;
    std::string _options;
    std::vector<std::string> _paths;
    size_t _cursor = SIZE_MAX;
    std::string _current;
};

}  // namespace _zyr::node
