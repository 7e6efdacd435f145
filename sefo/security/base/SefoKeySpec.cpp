#include "sefo/security/base/SefoKeySpec.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::keyspec {

SefoKeySpec::~SefoKeySpec() = default;

SefoKeySpec* SefoKeySpec::createClone() const {
    try {
        return new SefoKeySpec();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::SefoKeySpec", __LINE__, e);
    }
}

}  // namespace sefo::security::keyspec
