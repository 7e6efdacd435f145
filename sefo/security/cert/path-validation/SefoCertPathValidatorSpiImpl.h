#pragma once

#include <string>

namespace sefo::security::cert {
class SefoCertPath;
class SefoCertPathParameters;
class SefoCertPathValidatorResult;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// The service behind a certificate-path validator; it carries the algorithm
// name it was made for.
class SefoCertPathValidatorSpiImpl {
public:
    static SefoCertPathValidatorSpiImpl* createInstance(const std::string& algorithm);

    explicit SefoCertPathValidatorSpiImpl(const std::string& algorithm) : _algorithm(algorithm) {}
    SefoCertPathValidatorSpiImpl(const SefoCertPathValidatorSpiImpl&) = delete;
    SefoCertPathValidatorSpiImpl& operator=(const SefoCertPathValidatorSpiImpl&) = delete;
    virtual ~SefoCertPathValidatorSpiImpl();

    virtual const std::string& getAlgorithm() const noexcept { return _algorithm; }
    virtual sefo::security::cert::SefoCertPathValidatorResult* createValidate(
        const sefo::security::cert::SefoCertPath& path,
        const sefo::security::cert::SefoCertPathParameters& parameters) const = 0;

private:
    std::string _algorithm;
};

}  // namespace sefo::security::_pki
