#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

ZyrnInitiatorRemoveProperties::ZyrnInitiatorRemoveProperties(const ZyrnInitiatorRemoveProperties& other)
    : ZyrnInitiatorProperties(other), _options(other._options), _paths(other._paths) {}

ZyrnInitiatorRemoveProperties& ZyrnInitiatorRemoveProperties::operator=(const ZyrnInitiatorRemoveProperties& other) {
    if (this == &other) return *this;
    ZyrnInitiatorProperties::operator=(other);
    _options = other._options;
    _paths = other._paths;
    return *this;
}

const std::string& ZyrnInitiatorRemoveProperties::nextPath() {
    if (!hasNextPath())
        throw sefo::_rt::SefoIllegalStateException("_zyr::node::ZyrnInitiatorRemoveProperties", __LINE__);
    _current = _paths[_cursor++];
    return _current;
}

}  // namespace _zyr::node
