// SSH public-key blobs (RFC 4253) of SefoPKIRawCredential: the key type, then
// the fields of that type, stored in the parameter slots.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <openssl/crypto.h>

#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security::_pki {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoPKIRawCredential";

// One string field read from a blob; its copy is released (wiped) on scope exit.
struct BlobField {
    unsigned char* bytes = nullptr;
    uint32_t length = 0;
    BlobField() = default;
    BlobField(const BlobField&) = delete;
    BlobField& operator=(const BlobField&) = delete;
    ~BlobField() {
        if (bytes != nullptr) {
            OPENSSL_cleanse(bytes, length);
            std::free(bytes);
        }
    }
    std::string_view text() const noexcept { return {reinterpret_cast<const char*>(bytes), length}; }
};

// The marshal readers take a mutable cursor but never write through it for
// strings; the blob stays untouched.
void readField(const unsigned char*& pos, uint64_t& left, BlobField& field) {
    unsigned char* next =
        Sefo_openssh_marshal_get_string(const_cast<unsigned char*>(pos), &left, &field.bytes, &field.length);
    if (next == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    pos = next;
}

}  // namespace

void SefoPKIRawCredential::_parseBinaryPublicKeyAsRFC4253(const char* expectedKeyType, const unsigned char* blob,
                                                          uint64_t length) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_pubkey_as_rfc4253 exp_keytype=%p pubkey_part=%p(%zu) ...",
                  static_cast<const void*>(expectedKeyType), static_cast<const void*>(blob),
                  static_cast<size_t>(length));
    if (blob == nullptr || length == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const unsigned char* pos = blob;
    uint64_t left = length;
    BlobField keyType;
    readField(pos, left, keyType);
    if (expectedKeyType != nullptr && !_equalsIgnoreCase(keyType.text(), expectedKeyType)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string_view type = keyType.text();
    if (_equalsIgnoreCase(type, "ssh-rsa")) {
        _parseBinaryRSAPublicKeyAsRFC4253(pos, left);
    } else if (_equalsIgnoreCase(type, "ecdsa-sha2-nistp256") || _equalsIgnoreCase(type, "ecdsa-sha2-nistp384") ||
               _equalsIgnoreCase(type, "ecdsa-sha2-nistp521")) {
        _parseBinaryECDSAPublicKeyAsRFC4253(pos, left);
    } else if (_equalsIgnoreCase(type, "ssh-ed25519")) {
        _parseBinaryEdDSAPublicKeyAsRFC4253(pos, left);
    } else {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _loadSlot(_rfc4253PublicKey, blob, length, "load_rfc4253_public_key loaded %zu.");
}

void SefoPKIRawCredential::_parseBinaryRSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length) {
    if (rest == nullptr || length == 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    BlobField e, n;
    readField(rest, length, e);
    readField(rest, length, n);
    _loadPublicExponent(e.bytes, e.length);
    _loadModulus(n.bytes, n.length);
}

void SefoPKIRawCredential::_parseBinaryECDSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length) {
    if (rest == nullptr || length == 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    BlobField curve, point;
    readField(rest, length, curve);
    readField(rest, length, point);
    _loadECDSACurveName(std::string(curve.text()));
    _loadECDSAPublicCurvePoint(point.bytes, point.length);
}

void SefoPKIRawCredential::_parseBinaryEdDSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length) {
    if (rest == nullptr || length == 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadEdDSACurveName("ed25519");
    BlobField key;
    readField(rest, length, key);
    _loadEdDSAPublicExponent(key.bytes, key.length);
}

}  // namespace sefo::security::_pki
