/*
 * Offers a fixed set of MurmurHash3 and xxHash algorithms by name on top of SefoHashFront.
 * createInstance() checks the name against that set before it asks the factory, so other
 * algorithms the factory may know are not reachable here. Data then goes in through the inherited
 * update(), and hash() writes the result.
 */
#include "sefo/util/SefoNonCryptographicHash.h"

#include <strings.h>

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::util::hash {

const std::string SefoNonCryptographicHash::MM_32("MM-32");
const std::string SefoNonCryptographicHash::MM_128("MM-128");
const std::string SefoNonCryptographicHash::XXH_3("XXH-3");
const std::string SefoNonCryptographicHash::XXH_128("XXH-128");
const std::string SefoNonCryptographicHash::XXH_64("XXH-64");
const std::string SefoNonCryptographicHash::XXH_32("XXH-32");

namespace {

constexpr const char* kClazz = "sefo::util::hash::SefoNonCryptographicHash";

}  // namespace

SefoNonCryptographicHash::SefoNonCryptographicHash(const std::string& algorithm,
                                                   std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash)
    : SefoHashFront(kClazz, algorithm, std::move(hash)) {}

// Compares without regard to case but otherwise exactly: "xxh-64" matches XXH_64, while "XXH64"
// lacks the hyphen and is refused. A new algorithm needs its constant added to this list too.
bool SefoNonCryptographicHash::_validateAlgorithm(const std::string& algorithm) {
    const std::string* accepted[] = {&MM_32, &MM_128, &XXH_3, &XXH_128, &XXH_64, &XXH_32};
    for (const std::string* name : accepted) {
        if (::strcasecmp(algorithm.c_str(), name->c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool SefoNonCryptographicHash::isSupported(const std::string& algorithm) {
    return _validateAlgorithm(algorithm);
}

SefoNonCryptographicHash* SefoNonCryptographicHash::createInstance(const std::string& algorithm) {
    if (!_validateAlgorithm(algorithm)) {
        throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__,
                                                           "Unknown algorithm for non-cryptographic hash.");
    }
    // Held by a unique_ptr from here on, so the transformation is freed if the allocation below
    // fails. The name goes to the factory in the caller's spelling, and getAlgorithm() returns
    // that same spelling.
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash = _make(kClazz, algorithm);
    try {
        return new SefoNonCryptographicHash(algorithm, std::move(hash));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

uint32_t SefoNonCryptographicHash::getHashLength() const {
    return _transformation().getDigestLength();
}

uint64_t SefoNonCryptographicHash::hash(void* out, uint64_t capacity) {
    sefo::security::_hash::SefoHashTransformation& hash = _transformation();
    try {
        return hash.digest(out, capacity);
    } catch (const sefo::security::SefoDigestException&) {
        // A digest failure is reported as a short buffer, with the needed length in the exception,
        // so the caller can allocate that much and call again.
        throw sefo::_rt::SefoInsufficientBufferException(kClazz, __LINE__, hash.getDigestLength());
    }
}

}  // namespace sefo::util::hash
