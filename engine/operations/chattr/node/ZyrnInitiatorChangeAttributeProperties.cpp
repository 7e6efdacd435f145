#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorChangeAttributeProperties";
}

ZyrnInitiatorChangeAttributeProperties& ZyrnInitiatorChangeAttributeProperties::operator=(
    const ZyrnInitiatorChangeAttributeProperties& other) {
    if (this == &other) return *this;
    const std::vector<std::string> paths = other._paths;
    ZyrnInitiatorProperties::operator=(other);
    _noDereference = other._noDereference;
    _ignoreLink = other._ignoreLink;
    _recursive = other._recursive;
    _followCmdLinkDir = other._followCmdLinkDir;
    _followAll = other._followAll;
    _noFollow = other._noFollow;
    _usingModeSubstitute = other._usingModeSubstitute;
    _usingModePlus = other._usingModePlus;
    _usingModeMinus = other._usingModeMinus;
    _modesSubstitute = other._modesSubstitute;
    _modesPlus = other._modesPlus;
    _modesMinus = other._modesMinus;
    _modeModifiers = other._modeModifiers;
    _usingUidNumber = other._usingUidNumber;
    _usingGidNumber = other._usingGidNumber;
    _usingUidString = other._usingUidString;
    _usingGidString = other._usingGidString;
    _uidNumber = other._uidNumber;
    _gidNumber = other._gidNumber;
    _uidString = other._uidString;
    _gidString = other._gidString;
    _paths = paths;
    _cursor = SIZE_MAX;
    _current.clear();
    return *this;
}

ZyrnInitiatorChangeAttributeProperties* ZyrnInitiatorChangeAttributeProperties::createClone() const {
    try {
        auto* copy = new ZyrnInitiatorChangeAttributeProperties(*this);
        copy->_cursor = SIZE_MAX;
        return copy;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const std::string& ZyrnInitiatorChangeAttributeProperties::nextPath() {
    if (!hasNextPath()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _current = _paths[_cursor++];
    return _current;
}

}  // namespace _zyr::node
