#include "sefo/security/cert/path-validation/SefoPKIXBuilderParameters.h"

#include <memory>
#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::cert {

namespace {

const char* const CLAZZ = "sefo::security::cert::SefoPKIXBuilderParameters";

template <typename... Args>
SefoPKIXBuilderParameters* make(int line, Args&&... args) {
    try {
        return new SefoPKIXBuilderParameters(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, e);
    }
}

}  // namespace

SefoPKIXBuilderParameters* SefoPKIXBuilderParameters::createInstance() {
    return make(__LINE__);
}

SefoPKIXBuilderParameters* SefoPKIXBuilderParameters::createInstance(const SefoCertSelector& targetConstraints) {
    return make(__LINE__, targetConstraints);
}

SefoPKIXBuilderParameters* SefoPKIXBuilderParameters::createInstance(sefo::security::key::SefoKeyStore* keyStore) {
    return make(__LINE__, keyStore);
}

SefoPKIXBuilderParameters* SefoPKIXBuilderParameters::createInstance(sefo::security::key::SefoKeyStore* keyStore,
                                                                     const SefoCertSelector& targetConstraints) {
    return make(__LINE__, keyStore, targetConstraints);
}

SefoPKIXBuilderParameters::~SefoPKIXBuilderParameters() = default;

SefoCertPathParameters* SefoPKIXBuilderParameters::createClone() const {
    std::unique_ptr<SefoPKIXBuilderParameters> clone(make(__LINE__));
    clone->_copyInDeep(*this);
    clone->_maxPathLength = _maxPathLength;
    return clone.release();
}

const char* SefoPKIXBuilderParameters::_clazz() const noexcept {
    return CLAZZ;
}

}  // namespace sefo::security::cert
