#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// The login's settings: every connection and session setting of the
// requesting side and the protocol features the login may give up when the
// server's version lacks them.
class ZyrnInitiatorLoginProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorLoginProperties() = default;
    ZyrnInitiatorLoginProperties(const ZyrnInitiatorLoginProperties& other);
    ZyrnInitiatorLoginProperties& operator=(const ZyrnInitiatorLoginProperties& other);
    ~ZyrnInitiatorLoginProperties() override;

    ZyrnInitiatorLoginProperties* createClone() const override;

    const std::set<int32_t>& getFeaturesToCompromise() const { return _featuresToCompromise; }
    // True when the feature was not listed yet.
    bool addFeaturesToCompromise(int32_t feature);

protected:
    void _copyInDeep(const ZyrnInitiatorLoginProperties& other);

private:
    std::set<int32_t> _featuresToCompromise;
};

}  // namespace _zyr::node
