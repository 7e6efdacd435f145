#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"

#include <new>

#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

ZyrnInitiatorLoginProperties::ZyrnInitiatorLoginProperties(const ZyrnInitiatorLoginProperties& other)
    : ZyrnInitiatorProperties(other), _featuresToCompromise(other._featuresToCompromise) {}

ZyrnInitiatorLoginProperties& ZyrnInitiatorLoginProperties::operator=(const ZyrnInitiatorLoginProperties& other) {
    if (this != &other) _copyInDeep(other);
    return *this;
}

ZyrnInitiatorLoginProperties::~ZyrnInitiatorLoginProperties() = default;

void ZyrnInitiatorLoginProperties::_copyInDeep(const ZyrnInitiatorLoginProperties& other) {
    ZyrnInitiatorProperties::operator=(other);
    _featuresToCompromise = other._featuresToCompromise;
}

ZyrnInitiatorLoginProperties* ZyrnInitiatorLoginProperties::createClone() const {
    try {
        return new ZyrnInitiatorLoginProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::node::ZyrnInitiatorLoginProperties", __LINE__, e);
    }
}

bool ZyrnInitiatorLoginProperties::addFeaturesToCompromise(int32_t feature) {
    return _zyr::proto::ZyrpProtocolVersionUtility::addFeature(_featuresToCompromise, feature);
}

}  // namespace _zyr::node
