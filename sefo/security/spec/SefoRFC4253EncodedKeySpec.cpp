/*
 * Implements the key spec for SSH public-key blobs, whose byte-taking constructor fixes the format
 * name so that callers supply only the algorithm. Both functions that allocate return a raw
 * pointer and report exhausted memory as SefoStdException instead of std::bad_alloc.
 */
#include "sefo/security/spec/SefoRFC4253EncodedKeySpec.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::spec {

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec() noexcept = default;

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm)
    : SefoEncodedKeySpec(bytes, length, "RFC#4253", algorithm) {}

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec(const SefoRFC4253EncodedKeySpec& other) = default;

SefoRFC4253EncodedKeySpec::~SefoRFC4253EncodedKeySpec() = default;

SefoRFC4253EncodedKeySpec& SefoRFC4253EncodedKeySpec::operator=(const SefoRFC4253EncodedKeySpec& other) = default;

SefoRFC4253EncodedKeySpec* SefoRFC4253EncodedKeySpec::createClone() const {
    try {
        // The try block also covers allocations made while the copy is constructed; if the
        // constructor throws, the language frees the new object's storage. Exceptions other than
        // std::bad_alloc pass through unchanged.
        return new SefoRFC4253EncodedKeySpec(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::spec::SefoRFC4253EncodedKeySpec", __LINE__, e);
    }
}

SefoRFC4253EncodedKeySpec* SefoRFC4253EncodedKeySpec::createInstanceFromRFC4253PublicKeyInfo(const void* blob,
                                                                                             size_t length) {
    try {
        return new SefoRFC4253EncodedKeySpec(blob, length, std::string());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::spec::SefoRFC4253EncodedKeySpec", __LINE__, e);
    }
}

}  // namespace sefo::security::spec
