#pragma once

#include <string>

namespace sefo::security::_pki {
class SefoCertPathValidatorSpiImpl;
}

namespace sefo::security::cert {

class SefoCertPath;
class SefoCertPathParameters;
class SefoCertPathValidatorResult;

// Decides whether a certificate path leads from a trust anchor to its target.
class SefoCertPathValidator {
public:
    static SefoCertPathValidator* createInstance(const std::string& algorithm);

    explicit SefoCertPathValidator(sefo::security::_pki::SefoCertPathValidatorSpiImpl* spi) noexcept : _spi(spi) {}
    SefoCertPathValidator(const SefoCertPathValidator&) = delete;
    SefoCertPathValidator& operator=(const SefoCertPathValidator&) = delete;
    virtual ~SefoCertPathValidator();

    const std::string& getAlgorithm() const;
    // A new result owned by the caller; throws SefoCertPathValidatorException
    // when the path is refused.
    SefoCertPathValidatorResult* createValidate(const SefoCertPath& path,
                                                const SefoCertPathParameters& parameters) const;

private:
    sefo::security::_pki::SefoCertPathValidatorSpiImpl* _spi = nullptr;
};

}  // namespace sefo::security::cert
