#include "sefo/security/cert/path-validation/SefoCertPathValidator.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorSpiImpl.h"

namespace sefo::security::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::cert::SefoCertPathValidator";
}

SefoCertPathValidator* SefoCertPathValidator::createInstance(const std::string& algorithm) {
    try {
        std::unique_ptr<sefo::security::_pki::SefoCertPathValidatorSpiImpl> spi(
            sefo::security::_pki::SefoCertPathValidatorSpiImpl::createInstance(algorithm));
        auto* validator = new SefoCertPathValidator(spi.get());
        spi.release();
        return validator;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoCertPathValidator::~SefoCertPathValidator() {
    delete _spi;
}

const std::string& SefoCertPathValidator::getAlgorithm() const {
    if (_spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _spi->getAlgorithm();
}

SefoCertPathValidatorResult* SefoCertPathValidator::createValidate(const SefoCertPath& path,
                                                                   const SefoCertPathParameters& parameters) const {
    if (_spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _spi->createValidate(path, parameters);
}

}  // namespace sefo::security::cert
