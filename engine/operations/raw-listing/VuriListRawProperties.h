#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/VuriProperties.h"

namespace _zyr::driver::listraw {

namespace session {
class VuriListRawSessionManager;
}

// The settings of one raw listing as either half sees them: the driver
// settings, the query-type switch, the listing options and the paths the
// requesting side named in its opening REQUEST, in order.
class VuriListRawProperties : public VuriProperties {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::VuriListRawProperties";

    virtual bool isQueryType() const { return _queryType; }
    virtual const std::string& getOptions() const { return _options; }
    // The count taken at set-up; addPath leaves it as it is.
    virtual uint16_t getNumberOfPaths() const { return _numberOfPaths; }
    virtual void resetPathIterator() { _next = 0; }
    virtual bool hasNextPath() const { return _next < _paths.size(); }
    // A copy of the path at the iterator, which moves on; past the last
    // path SefoIllegalStateException.
    virtual std::string nextPath();
    virtual void addPath(const std::string& path) { _paths.push_back(path); }

    // The driver settings, then the listing's parameters from the session
    // manager; a null session manager throws SefoNullPointerException.
    void _setup(session::VuriListRawSessionManager* sessionManager, const _zyr::node::ZyrnProperties& properties,
                const VuriStringConverter* converter);

private:
    bool _queryType = false;
    std::string _options;
    std::vector<std::string> _paths;
    uint16_t _numberOfPaths = 0;
    size_t _next = 0;
};

}  // namespace _zyr::driver::listraw
