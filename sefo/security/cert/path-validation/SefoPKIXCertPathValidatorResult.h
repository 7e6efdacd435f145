/*
 * Owns two heap objects and hands them out by const reference, so a caller must keep the result
 * alive while it uses either one.
 */
#pragma once

#include <memory>

#include "sefo/security/cert/path-validation/SefoCertPathValidatorResult.h"

namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::cert {

class SefoTrustAnchor;

// The trust anchor a validated path leads to and its target's public key.
class SefoPKIXCertPathValidatorResult : public SefoCertPathValidatorResult {
public:
    static SefoPKIXCertPathValidatorResult* createInstance(const SefoTrustAnchor& anchor,
                                                           const sefo::security::key::SefoPublicKey& key);

    SefoPKIXCertPathValidatorResult(const SefoTrustAnchor& anchor, const sefo::security::key::SefoPublicKey& key);
    // The unique_ptr members rule out implicit copying too, which leaves createClone for
    // duplicates.
    SefoPKIXCertPathValidatorResult& operator=(const SefoPKIXCertPathValidatorResult&) = delete;
    // Has to be defined where SefoTrustAnchor and SefoPublicKey are complete types, since
    // unique_ptr cannot delete types that are only declared.
    ~SefoPKIXCertPathValidatorResult() override;

    SefoCertPathValidatorResult* createClone() const override;
    virtual const sefo::security::key::SefoPublicKey& getPublicKey() const;
    virtual const SefoTrustAnchor& getTrustAnchor() const;

private:
    std::unique_ptr<SefoTrustAnchor> _anchor;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _key;
};

}  // namespace sefo::security::cert
