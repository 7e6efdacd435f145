#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// The login's settings: every connection and session setting of the
// requesting side, the protocol features the login may give up when the
// server's version lacks them, and whether user-name protection and
// application isolation may be given up for an earlier server (off: the
// login then keeps a version that has them, which such a server refuses).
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

    bool isEarlierServerSecurityDowngradeAllowed() const { return _securityDowngradeAllowed; }
    void setEarlierServerSecurityDowngradeAllowed(bool allowed) { _securityDowngradeAllowed = allowed; }

protected:
    void _copyInDeep(const ZyrnInitiatorLoginProperties& other);

private:
    std::set<int32_t> _featuresToCompromise;
    bool _securityDowngradeAllowed = false;
};

}  // namespace _zyr::node
