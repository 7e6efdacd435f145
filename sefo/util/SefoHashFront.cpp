/*
 * Holds one hash transformation and passes reset() and update() through to it. A derived class
 * first obtains the transformation from _make(), then gives it to the constructor, and later
 * reaches it through _transformation(). Failures are logged and thrown under the name the derived
 * class supplied.
 */
#include "sefo/util/SefoHashFront.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/SefoHashTransformationFactory.h"

namespace sefo::util::hash {

// Only the pointer clazz is kept, not a copy of the text, so it must outlive the object; a string
// literal does.
SefoHashFront::SefoHashFront(const char* clazz, const std::string& algorithm,
                             std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash)
    : _tag(clazz), _algorithm(algorithm), _hash(std::move(hash)) {}

// Defaulted here and not in the header, where the transformation is only forward declared and
// unique_ptr could not delete it.
SefoHashFront::~SefoHashFront() = default;

std::unique_ptr<sefo::security::_hash::SefoHashTransformation> SefoHashFront::_make(const char* clazz,
                                                                                    const std::string& algorithm) {
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash(
        sefo::security::_hash::SefoHashTransformationFactory::make(algorithm));
    if (!hash) {
        _SEFOLogUnexpected(clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(clazz, __LINE__);
    }
    return hash;
}

sefo::security::_hash::SefoHashTransformation& SefoHashFront::_transformation() const {
    if (_hash == nullptr) {
        _SEFOLogUnexpected(_tag, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    }
    return *_hash;
}

void SefoHashFront::reset() {
    _transformation().reset();
}

void SefoHashFront::update(const void* data, uint64_t length) {
    _transformation().update(data, length);
}

}  // namespace sefo::util::hash
