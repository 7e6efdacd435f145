/*
 * Holds the two algorithm names of a transfer and makes a new hash object for whichever purpose
 * asks. The data-integrity name is checked when the manager is created, while the other name is
 * first examined when createHash looks it up, so an unknown one surfaces there.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"

#include <new>
#include <utility>

#include "engine/runtime/ZyruHashWrapper.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/util/SefoChecksum.h"
#include "sefo/util/SefoNonCryptographicHash.h"

namespace _zyr::security {

namespace {
const char* const CLAZZ = "_zyr::security::ZyrsHashManager";
}

ZyrsHashManager* ZyrsHashManager::createInstance(std::string dataIntegrityAlgorithm, std::string digestAlgorithm) {
    // An empty name means no data integrity and skips the check.
    if (!dataIntegrityAlgorithm.empty() && !_validateDataIntegrityAlgorithm(dataIntegrityAlgorithm)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    try {
        return new ZyrsHashManager(std::move(dataIntegrityAlgorithm), std::move(digestAlgorithm));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrsHashManager::ZyrsHashManager(std::string dataIntegrityAlgorithm, std::string digestAlgorithm)
    : _dataIntegrityAlgorithm(std::move(dataIntegrityAlgorithm)), _digestAlgorithm(std::move(digestAlgorithm)) {}

// Non-cryptographic hashes and checksums are refused here, although _createHash could make them
// for the other purposes. A further digest has to be added to this list before it can serve data
// integrity.
bool ZyrsHashManager::_validateDataIntegrityAlgorithm(const std::string& algorithm) {
    using D = sefo::security::SefoMessageDigest;
    for (const std::string* name : {&D::SHA_1, &D::SHA_224, &D::SHA_256, &D::SHA_384, &D::SHA_512, &D::RIPEMD_256,
                                    &D::RIPEMD_320, &D::Tiger, &D::Whirlpool, &D::MD5}) {
        if (algorithm == *name) return true;
    }
    return false;
}

const std::string& ZyrsHashManager::getAlgorithm(int purpose) const {
    return purpose == PURPOSE_DATA_INTEGRITY ? _dataIntegrityAlgorithm : _digestAlgorithm;
}

_zyr::util::ZyruHashWrapper* ZyrsHashManager::createHash(int purpose) const {
    return _createHash(getAlgorithm(purpose));
}

_zyr::util::ZyruHashWrapper* ZyrsHashManager::_createHash(const std::string& algorithm) {
    using _zyr::util::ZyruHashWrapper;
    using sefo::util::hash::SefoChecksum;
    using sefo::util::hash::SefoNonCryptographicHash;
    // Tested before the lookups, so that having no algorithm gives null instead of the exception
    // for an unknown name. Callers must expect the null.
    if (algorithm.empty()) return nullptr;
    try {
        // The order decides which family wins if a name is known to more than one: cryptographic
        // digests first, then non-cryptographic hashes, then checksums.
        if (sefo::security::SefoMessageDigest::isSupported(algorithm)) {
            return ZyruHashWrapper::createInstance(sefo::security::SefoMessageDigest::createInstance(algorithm));
        }
        if (SefoNonCryptographicHash::isSupported(algorithm)) {
            return ZyruHashWrapper::createInstance(SefoNonCryptographicHash::createInstance(algorithm));
        }
        if (SefoChecksum::isSupported(algorithm)) {
            return ZyruHashWrapper::createInstance(SefoChecksum::createInstance(algorithm));
        }
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        // The family has just said that it supports the name, so this is an internal contradiction
        // and is reported as a runtime error, not as a bad argument.
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__, &e);
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

}  // namespace _zyr::security
