#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnProperties";
}

ZyrnInitiatorTransferProperties::ZyrnInitiatorTransferProperties(const ZyrnInitiatorTransferProperties& other)
    : ZyrnInitiatorProperties(other) {
    _copyInDeep(other);
}

ZyrnInitiatorTransferProperties& ZyrnInitiatorTransferProperties::operator=(
    const ZyrnInitiatorTransferProperties& other) {
    if (this != &other) {
        ZyrnInitiatorProperties::operator=(other);
        _copyInDeep(other);
    }
    return *this;
}

ZyrnInitiatorTransferProperties::~ZyrnInitiatorTransferProperties() = default;

ZyrnInitiatorTransferProperties* ZyrnInitiatorTransferProperties::createClone() const {
    try {
        return new ZyrnInitiatorTransferProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyrnInitiatorTransferProperties::setResuming(bool resuming, const std::string& infoPath, bool integrityCheck) {
    _s.resuming = resuming;
    _s.resumingInfoPath = infoPath;
    _s.integrityCheckOnResume = integrityCheck;
}

void ZyrnInitiatorTransferProperties::addSource(const std::string& source) {
    _sources.push_back(source);
}

const std::string& ZyrnInitiatorTransferProperties::nextSource() const {
    if (!hasNextSource()) {
        _currentSource.clear();
        return _currentSource;
    }
    _currentSource = _sources[(*_sourceCursor)++];
    return _currentSource;
}

void ZyrnInitiatorTransferProperties::addSyncExFilter(const std::string& rule) {
    _filters.push_back(rule);
}

std::string ZyrnInitiatorTransferProperties::getNextSyncExFilter() const {
    if (!hasNextSyncExFilter()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "No filter rule is next.");
    }
    return _filters[(*_filterCursor)++];
}

void ZyrnInitiatorTransferProperties::_copyInDeep(const ZyrnInitiatorTransferProperties& other) {
    _s = other._s;
    _sources = other._sources;
    _filters = other._filters;
    _sourceCursor.reset();
    _filterCursor.reset();
    _currentSource.clear();
}

}  // namespace _zyr::node
