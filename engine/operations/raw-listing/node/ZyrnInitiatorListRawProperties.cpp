#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorListRawProperties";
}

ZyrnInitiatorListRawProperties::ZyrnInitiatorListRawProperties(const ZyrnInitiatorListRawProperties& other)
    : ZyrnInitiatorProperties(other), _queryType(other._queryType), _options(other._options), _paths(other._paths) {}

ZyrnInitiatorListRawProperties& ZyrnInitiatorListRawProperties::operator=(const ZyrnInitiatorListRawProperties& other) {
    if (this == &other) return *this;
    ZyrnInitiatorProperties::operator=(other);
    _queryType = other._queryType;
    _options = other._options;
    _paths = other._paths;
    _cursor = SIZE_MAX;
    _current.clear();
    return *this;
}

ZyrnInitiatorListRawProperties* ZyrnInitiatorListRawProperties::createClone() const {
    try {
        return new ZyrnInitiatorListRawProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const std::string& ZyrnInitiatorListRawProperties::nextPath() {
    if (!hasNextPath()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _current = _paths[_cursor++];
    return _current;
}

}  // namespace _zyr::node
