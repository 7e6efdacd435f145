/*
 * Decides whether two principals hold the same name by fetching each one's DER, decoding both and
 * letting OpenSSL compare the results. It uses only the principals' public getEncoded, so their
 * classes need not match. A principal with no usable encoding equals nothing, not even another of
 * its kind.
 */
#include "sefo/security/cert/names/SefoOpenSSLX500NameComparator.h"

#include <openssl/x509.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"

namespace sefo::security::_pki::openssl {

namespace {

using sefo::security::auth::x500::SefoX500Principal;

// Names are small; anything larger is not a name we compare.
constexpr size_t kMaxNameLength = 1u << 20;

bool encodingOf(const SefoX500Principal& p, std::vector<uint8_t>& out) {
    size_t required = 0;
    // The size query may answer in two ways, by returning the length or by throwing with the
    // required length inside; both end up in required.
    try {
        required = p.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    if (required == 0 || required > kMaxNameLength) return false;
    out.assign(required, 0);
    size_t got = p.getEncoded(out.data(), out.size());
    if (got > out.size()) return false;
    out.resize(got);
    return got != 0;
}

X509_NAME* decode(const std::vector<uint8_t>& der) {
    if (der.size() > static_cast<size_t>(std::numeric_limits<long>::max())) return nullptr;
    const unsigned char* p = der.data();
    X509_NAME* name = d2i_X509_NAME(nullptr, &p, static_cast<long>(der.size()));
    // The decoder stops after one name. If it used 30 of 32 bytes, p is short of the end and the
    // input is refused.
    if (name != nullptr && p != der.data() + der.size()) {
        X509_NAME_free(name);  // trailing bytes: not one name
        return nullptr;
    }
    return name;
}

}  // namespace

bool SefoOpenSSLX500NameComparator::equal(const SefoX500Principal& a, const SefoX500Principal& b) {
    std::vector<uint8_t> da;
    std::vector<uint8_t> db;
    if (!encodingOf(a, da) || !encodingOf(b, db)) return false;
    X509_NAME* na = decode(da);
    X509_NAME* nb = decode(db);
    bool result;
    if (na != nullptr && nb != nullptr) {
        // The canonical comparison ignores letter case and extra spaces in text values, so "Test
        // CA" and "test ca" match although their DER bytes differ.
        result = X509_NAME_cmp(na, nb) == 0;
    } else {
        result = na == nullptr && nb == nullptr && da == db;
    }
    // Either pointer may be null here, which X509_NAME_free accepts.
    X509_NAME_free(na);
    X509_NAME_free(nb);
    return result;
}

}  // namespace sefo::security::_pki::openssl
