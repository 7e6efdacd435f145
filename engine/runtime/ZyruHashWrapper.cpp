#include "engine/runtime/ZyruHashWrapper.h"

#include <memory>
#include <new>

#include "engine/runtime/ZyrInternalError.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/util/SefoChecksum.h"
#include "sefo/util/SefoNonCryptographicHash.h"

namespace _zyr::util {

using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoRuntimeException;
using sefo::_rt::SefoStdException;
using sefo::security::SefoMessageDigest;
using sefo::util::hash::SefoChecksum;
using sefo::util::hash::SefoNonCryptographicHash;

namespace {

const char* const CLAZZ = "_zyr::util::ZyruHashWrapper";

template <class T>
ZyruHashWrapper* make(T* object, int nullLine, int allocLine) {
    if (object == nullptr) {
        _zyr::internalError(CLAZZ, nullLine);
    }
    try {
        return new ZyruHashWrapper(object);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, allocLine, e);
    }
}

}  // namespace

ZyruHashWrapper* ZyruHashWrapper::createInstance(SefoMessageDigest* digest) {
    return make(digest, 33, 38);
}
ZyruHashWrapper* ZyruHashWrapper::createInstance(SefoChecksum* checksum) {
    return make(checksum, 48, 53);
}
ZyruHashWrapper* ZyruHashWrapper::createInstance(SefoNonCryptographicHash* hash) {
    return make(hash, 63, 68);
}

ZyruHashWrapper::ZyruHashWrapper(SefoMessageDigest* digest) {
    if (digest == nullptr) {
        throw SefoNullPointerException(CLAZZ, 93);
    }
    _algorithm = digest->getAlgorithm();
    _digest = digest;
}

ZyruHashWrapper::ZyruHashWrapper(SefoChecksum* checksum) {
    if (checksum == nullptr) {
        throw SefoNullPointerException(CLAZZ, 106);
    }
    _algorithm = checksum->getAlgorithm();
    _checksum = checksum;
}

ZyruHashWrapper::ZyruHashWrapper(SefoNonCryptographicHash* hash) {
    if (hash == nullptr) {
        throw SefoNullPointerException(CLAZZ, 119);
    }
    _algorithm = hash->getAlgorithm();
    _nonCryptographicHash = hash;
}

ZyruHashWrapper::~ZyruHashWrapper() {
    _destruct();
}

void ZyruHashWrapper::_destruct() {
    delete _nonCryptographicHash;
    delete _checksum;
    delete _digest;
    _nonCryptographicHash = nullptr;
    _checksum = nullptr;
    _digest = nullptr;
}

ZyruHashWrapper* ZyruHashWrapper::createClone() const {
    try {
        if (_nonCryptographicHash != nullptr) {
            std::unique_ptr<SefoNonCryptographicHash> h(SefoNonCryptographicHash::createInstance(_algorithm));
            auto* w = new ZyruHashWrapper(h.get());
            h.release();
            return w;
        }
        if (_checksum != nullptr) {
            std::unique_ptr<SefoChecksum> c(SefoChecksum::createInstance(_algorithm));
            auto* w = new ZyruHashWrapper(c.get());
            c.release();
            return w;
        }
        if (_digest != nullptr) {
            std::unique_ptr<SefoMessageDigest> d;
            try {
                d.reset(SefoMessageDigest::createInstance(_algorithm));
            } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
                throw SefoRuntimeException(CLAZZ, 159, &e);
            }
            auto* w = new ZyruHashWrapper(d.get());
            d.release();
            return w;
        }
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, _nonCryptographicHash != nullptr ? 140 : (_checksum != nullptr ? 150 : 164), e);
    }
    _zyr::internalError(CLAZZ, 164);
}

uint32_t ZyruHashWrapper::getHashLength() const {
    if (_nonCryptographicHash != nullptr) {
        return _nonCryptographicHash->getHashLength();
    }
    if (_checksum != nullptr) {
        return _checksum->getChecksumLength();
    }
    if (_digest != nullptr) {
        return _digest->getDigestLength();
    }
    _zyr::internalError(CLAZZ, 185);
}

void ZyruHashWrapper::reset() {
    if (_nonCryptographicHash != nullptr) {
        _nonCryptographicHash->reset();
    } else if (_checksum != nullptr) {
        _checksum->reset();
    } else if (_digest != nullptr) {
        _digest->reset();
    } else {
        _zyr::internalError(CLAZZ, 202);
    }
}

void ZyruHashWrapper::update(const void* data, uint64_t length) {
    if (_nonCryptographicHash != nullptr) {
        _nonCryptographicHash->update(data, length);
    } else if (_checksum != nullptr) {
        _checksum->update(data, length);
    } else if (_digest != nullptr) {
        _digest->update(data, length);
    } else {
        _zyr::internalError(CLAZZ, 221);
    }
}

uint64_t ZyruHashWrapper::hash(void* out, uint64_t capacity) {
    if (_nonCryptographicHash != nullptr) {
        return _nonCryptographicHash->hash(out, capacity);
    }
    if (_checksum != nullptr) {
        return _sum_value(out, capacity);
    }
    if (_digest != nullptr) {
        return _digest->digest(out, capacity);
    }
    _zyr::internalError(CLAZZ, 237);
}

uint64_t ZyruHashWrapper::_sum_value(void* out, uint64_t capacity) {
    if (_checksum == nullptr) {
        _zyr::internalError(CLAZZ, 246);
    }
    if (out == nullptr || capacity < 4) {
        throw SefoInsufficientBufferException(CLAZZ, 254, 4);
    }
    const uint32_t v = _checksum->getValue();
    auto* p = static_cast<unsigned char*>(out);
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
    return 4;
}

}  // namespace _zyr::util
