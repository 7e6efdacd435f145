#pragma once

#include <cstdint>

#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"

namespace sefo::security::cert {

// PKIX parameters with a maximum path length, stored and copied only.
class SefoPKIXBuilderParameters : public SefoPKIXParameters {
public:
    static SefoPKIXBuilderParameters* createInstance();
    static SefoPKIXBuilderParameters* createInstance(const SefoCertSelector& targetConstraints);
    static SefoPKIXBuilderParameters* createInstance(sefo::security::key::SefoKeyStore* keyStore);
    static SefoPKIXBuilderParameters* createInstance(sefo::security::key::SefoKeyStore* keyStore,
                                                     const SefoCertSelector& targetConstraints);

    SefoPKIXBuilderParameters() noexcept = default;
    explicit SefoPKIXBuilderParameters(sefo::security::key::SefoKeyStore* keyStore) : SefoPKIXParameters(keyStore) {}
    explicit SefoPKIXBuilderParameters(const SefoCertSelector& targetConstraints)
        : SefoPKIXParameters(targetConstraints) {}
    SefoPKIXBuilderParameters(sefo::security::key::SefoKeyStore* keyStore, const SefoCertSelector& targetConstraints)
        : SefoPKIXParameters(keyStore, targetConstraints) {}
    ~SefoPKIXBuilderParameters() override;

    SefoCertPathParameters* createClone() const override;
    virtual int getMaxPathLength() const noexcept { return _maxPathLength; }
    virtual void setMaxPathLength(int value) noexcept { _maxPathLength = value; }

protected:
    const char* _clazz() const noexcept override;

private:
    int32_t _maxPathLength = 0;
};

}  // namespace sefo::security::cert
