#include "sefo/security/cert/SefoCertPathValidatorSpiImpl.h"

#include "sefo/security/cert/SefoCertPathValidatorImpl.h"

namespace sefo::security::_pki {

SefoCertPathValidatorSpiImpl* SefoCertPathValidatorSpiImpl::createInstance(const std::string& algorithm) {
    return SefoCertPathValidatorImpl::createInstance(algorithm);
}

SefoCertPathValidatorSpiImpl::~SefoCertPathValidatorSpiImpl() = default;

}  // namespace sefo::security::_pki
