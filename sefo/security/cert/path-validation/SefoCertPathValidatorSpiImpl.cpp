#include "sefo/security/cert/path-validation/SefoCertPathValidatorSpiImpl.h"

#include "sefo/security/cert/path-validation/SefoCertPathValidatorImpl.h"

namespace sefo::security::_pki {

SefoCertPathValidatorSpiImpl* SefoCertPathValidatorSpiImpl::createInstance(const std::string& algorithm) {
    return SefoCertPathValidatorImpl::createInstance(algorithm);
}

SefoCertPathValidatorSpiImpl::~SefoCertPathValidatorSpiImpl() = default;

}  // namespace sefo::security::_pki
