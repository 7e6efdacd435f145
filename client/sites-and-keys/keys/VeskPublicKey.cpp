/*
 * Makes a public-only copy of an OpenSSL key and writes it out as an SSH one-line text, a bare
 * blob or PEM. load builds the copy by encoding and decoding it; dumpAsRFC4253 goes through
 * rfc4253Blob, which picks one of three blob writers by key type. A step that fails gives null or
 * an empty result, often with a debug line. An object's state is its one key, so the writers need
 * no order among themselves.
 */
#include "client/sites-and-keys/keys/VeskPublicKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QDebug>
#include <QStringList>
#include <memory>

#include "client/sites-and-keys/keys/VeskKeyHelpers.h"
#include "client/sites-and-keys/keys/VeskSshWire.h"

const QString VeskPublicKey::RFC4253_MAGIC_RSA_ = QStringLiteral("ssh-rsa");
const QString VeskPublicKey::RFC4253_MAGIC_ED25519_ = QStringLiteral("ssh-ed25519");
// A prefix, not a whole type name: _blobECDSA appends the curve to it, so that "ecdsa-sha2-" and
// "nistp256" make "ecdsa-sha2-nistp256".
const QString VeskPublicKey::RFC4253_MAGIC_ECDSA_ = QStringLiteral("ecdsa-sha2-");
const QString VeskPublicKey::RFC4253_MAGIC_ECDSA_NISTP256_ = QStringLiteral("ecdsa-sha2-nistp256");
const QString VeskPublicKey::RFC4253_MAGIC_ECDSA_NISTP384_ = QStringLiteral("ecdsa-sha2-nistp384");
const QString VeskPublicKey::RFC4253_MAGIC_ECDSA_NISTP521_ = QStringLiteral("ecdsa-sha2-nistp521");

namespace {

void logPubkey(const char* step, const char* reason) {
    qDebug("kob::pki::pubkey::%s skipped [%s].", step, reason);
}

// Empty when the key has no group or its name does not fit the 64 bytes. len comes back without
// the terminating NUL, so it is the text's length as it stands.
QString pubkeyGroupNameOf(const EVP_PKEY* key) {
    char name[64] = {0};
    size_t len = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, name, sizeof(name), &len) != 1) return {};
    return QString::fromLatin1(name, int(len));
}

}  // namespace

QString veskSshCurveNameOf(const EVP_PKEY* key) {
    return veskSshCurveName(pubkeyGroupNameOf(key));
}

// OpenSSL may report a curve by its SEC/X9.62 name or by its NIST name, so both spellings lead to
// the same SSH name. Another curve, such as secp256k1, gives an empty text, on which _blobECDSA
// gives up.
QString veskSshCurveName(const QString& groupName) {
    if (groupName == QLatin1String("prime256v1") || groupName == QLatin1String("P-256")) return "nistp256";
    if (groupName == QLatin1String("secp384r1") || groupName == QLatin1String("P-384")) return "nistp384";
    if (groupName == QLatin1String("secp521r1") || groupName == QLatin1String("P-521")) return "nistp521";
    return {};
}

VeskPublicKey::VeskPublicKey(EVP_PKEY* key) : key_(key) {}

VeskPublicKey::~VeskPublicKey() {
    EVP_PKEY_free(key_);
}

VeskPublicKey* VeskPublicKey::load(const EVP_PKEY* key) {
    if (key == nullptr) {
        logPubkey("load_ecurve_key", "input_null");
        return nullptr;
    }
    // The public half alone, through its SubjectPublicKeyInfo: the copy
    // never carries private numbers.
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, which is why it is freed with
    // OPENSSL_free once decoded.
    const int len = i2d_PUBKEY(key, &der);
    if (len <= 0) {
        logPubkey("load", "pubkey_encode_failed");
        return nullptr;
    }
    // d2i_PUBKEY moves the pointer it is given past what it read, so it gets p, and der still
    // points at the start for the free.
    const unsigned char* p = der;
    EVP_PKEY* copy = d2i_PUBKEY(nullptr, &p, len);
    OPENSSL_free(der);
    if (copy == nullptr) {
        logPubkey("load", "pubkey_decode_failed");
        return nullptr;
    }
    const int id = EVP_PKEY_get_base_id(copy);
    // These are the same three types that rfc4253Blob can write. An X25519 or RSA-PSS key has
    // another id and is refused, and the copy must be freed here because no object owns it yet.
    if (id != EVP_PKEY_RSA && id != EVP_PKEY_EC && id != EVP_PKEY_ED25519) {
        EVP_PKEY_free(copy);
        logPubkey("load", "unknown_key_type");
        return nullptr;
    }
    if (id == EVP_PKEY_EC) {
        // _blobECDSA accepts a point only in the uncompressed form (first byte 0x04). A key that
        // came with a compressed point would otherwise be given back compressed and be refused
        // there.
        EVP_PKEY_set_utf8_string_param(copy, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT,
                                       OSSL_PKEY_EC_POINT_CONVERSION_FORMAT_UNCOMPRESSED);
    }
    return new VeskPublicKey(copy);
}

QByteArray VeskPublicKey::_blobRSA() const {
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_E, &e);
    // The two getters allocate the numbers, and these owners free them on both ways out. The blob
    // has e ahead of n, as the SSH format wants; swapped, it would describe another key.
    const vesk_key_helpers::Bn nOwned(n), eOwned(e);
    QByteArray blob;
    vesk_ssh_wire::putString(blob, RFC4253_MAGIC_RSA_.toLatin1());
    if (!vesk_ssh_wire::putMpint(blob, e) || !vesk_ssh_wire::putMpint(blob, n)) {
        logPubkey("dump_rfc4253_key_rsa", "bn2bin_failed");
        return {};
    }
    return blob;
}

QByteArray VeskPublicKey::_blobECDSA() const {
    const QString curve = veskSshCurveNameOf(key_);
    if (curve.isEmpty()) {
        logPubkey("dump_ecdsa_key_in_rfc4253", "unknown_ecurve");
        return {};
    }
    size_t len = 0;
    // The first call, without a buffer, asks just for the size; the second one fills the array
    // made to that size.
    if (EVP_PKEY_get_octet_string_param(key_, OSSL_PKEY_PARAM_PUB_KEY, nullptr, 0, &len) != 1 || len == 0) {
        logPubkey("dump_ecdsa_key_in_rfc4253", "size_calc_ec_point_buf_failed");
        return {};
    }
    QByteArray point(int(len), '\0');
    if (EVP_PKEY_get_octet_string_param(key_, OSSL_PKEY_PARAM_PUB_KEY, reinterpret_cast<unsigned char*>(point.data()),
                                        len, &len) != 1 ||
        point.isEmpty() || point[0] != 0x04) {
        logPubkey("dump_ecdsa_key_in_rfc4253", "ec_point_not_found");
        return {};
    }
    QByteArray blob;
    // Type name, curve name, point, each behind a four-byte length. For P-256 that is 4+19, 4+8
    // and 4+65 bytes (0x04, then x and y of 32 each), 104 in all.
    vesk_ssh_wire::putString(blob, (RFC4253_MAGIC_ECDSA_ + curve).toLatin1());
    vesk_ssh_wire::putString(blob, curve.toLatin1());
    vesk_ssh_wire::putString(blob, point);
    return blob;
}

QByteArray VeskPublicKey::_blobEd25519() const {
    size_t len = 0;
    if (EVP_PKEY_get_raw_public_key(key_, nullptr, &len) != 1) {
        logPubkey("dump_ed25519_key_in_rfc4253", "get_raw_pubkey_to_count_len_failed");
        return {};
    }
    if (len == 0) {
        logPubkey("dump_ed25519_key_in_rfc4253", "pubkey_len_zero_or_negative");
        return {};
    }
    QByteArray raw(int(len), '\0');
    if (EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &len) != 1) {
        logPubkey("dump_ed25519_key_in_rfc4253", "get_raw_pubkey_failed");
        return {};
    }
    QByteArray blob;
    // The raw key is 32 bytes, so the blob is 4+11+4+32 = 51 bytes.
    vesk_ssh_wire::putString(blob, RFC4253_MAGIC_ED25519_.toLatin1());
    vesk_ssh_wire::putString(blob, raw);
    return blob;
}

QByteArray VeskPublicKey::rfc4253Blob() const {
    if (key_ == nullptr) return {};
    switch (EVP_PKEY_get_base_id(key_)) {
        case EVP_PKEY_RSA:
            return _blobRSA();
        case EVP_PKEY_EC:
            return _blobECDSA();
        case EVP_PKEY_ED25519:
            return _blobEd25519();
        default:
            return {};
    }
}

QString VeskPublicKey::dumpAsRFC4253(const QString& comment) const {
    const QByteArray blob = rfc4253Blob();
    // An empty blob from a failed writer ends here; the four length bytes read next must exist.
    if (blob.size() < 4) return {};
    // The blob starts with its own type name.
    const quint32 typeLen = (quint32(quint8(blob[0])) << 24) | (quint32(quint8(blob[1])) << 16) |
                            (quint32(quint8(blob[2])) << 8) | quint32(quint8(blob[3]));
    // For an RSA blob the first bytes are 0, 0, 0, 7, so typeLen is 7 and the type is the seven
    // characters "ssh-rsa". Taking the name from the blob keeps the line's first field equal to
    // it. An empty comment still leaves the space after the Base64 field.
    const QString type = QString::fromLatin1(blob.mid(4, int(typeLen)));
    return type + ' ' + QString::fromLatin1(blob.toBase64()) + ' ' + comment;
}

QString VeskPublicKey::replaceRFC4253Comment(const QString& line, const QString& comment) {
    // Empty parts are kept so that the fields stay in place: a leading space makes parts[0] empty
    // and a double space makes parts[1] empty, and both are refused below. The old comment may
    // hold spaces itself; everything from parts[2] on is dropped.
    const QStringList parts = line.split(' ', Qt::KeepEmptyParts);
    if (parts.size() < 2) {
        logPubkey("replace_rfc4253_comment", "insufficient_elements");
        return {};
    }
    static const QStringList known = {RFC4253_MAGIC_RSA_, RFC4253_MAGIC_ECDSA_NISTP256_, RFC4253_MAGIC_ECDSA_NISTP384_,
                                      RFC4253_MAGIC_ECDSA_NISTP521_, RFC4253_MAGIC_ED25519_};
    if (!known.contains(parts[0], Qt::CaseInsensitive) || parts[1].isEmpty()) {
        logPubkey("replace_rfc4253_comment", "unknown_alg_name_or_key_empty");
        return {};
    }
    if (QByteArray::fromBase64(parts[1].toUtf8()).isEmpty()) {
        logPubkey("replace_rfc4253_comment", "base64_decoded_empty");
        return {};
    }
    // Type and key are passed on exactly as they were written, letter case included: "ssh-rsa AAAA
    // old name" with the comment "new" becomes "ssh-rsa AAAA new".
    return parts[0] + ' ' + parts[1] + ' ' + comment;
}

QString VeskPublicKey::dump() const {
    if (key_ == nullptr || EVP_PKEY_get_base_id(key_) != EVP_PKEY_RSA) return {};
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) return {};
    QString text;
    if (PEM_write_bio_PUBKEY(bio, key_) == 1) {
        char* data = nullptr;
        // data points into the BIO's own memory, so the text has to be copied out before BIO_free.
        const long len = BIO_get_mem_data(bio, &data);
        text = QString::fromUtf8(data, int(len));
    }
    BIO_free(bio);
    return text;
}
