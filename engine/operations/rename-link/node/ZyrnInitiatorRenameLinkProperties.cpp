#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

const std::string& ZyrnInitiatorRenameLinkProperties::nextSource() {
    if (!hasNextSource()) {
        throw sefo::_rt::SefoIllegalStateException("_zyr::node::ZyrnInitiatorRenameLinkProperties", __LINE__);
    }
    _current = _sources[_cursor++];
    return _current;
}

}  // namespace _zyr::node
