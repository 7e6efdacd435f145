// DER bytes from outside as an X.509 certificate: creation either succeeds
// and every query answers, or it fails with a foundation exception.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"

using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;

namespace {

// Puts a decoded certificate through its getters, a signature check and a copy, and is reached
// only once creation has succeeded. Steps with their own try block can fail without stopping the
// later ones; an exception from any other step ends the queries and is caught in the entry point.
void query(const SefoOpenSSLX509Certificate& cert) {
    struct tm moment {};
    try {
        cert.getNotBefore(&moment);
        cert.getNotAfter(&moment);
    } catch (const sefo::_rt::SefoException&) {}
    try {
        cert.checkValidity();
    } catch (const sefo::_rt::SefoException&) {}
    (void)cert.getBasicConstraints();
    const size_t usages = cert.getNumberOfExtendedKeyUsages();
    for (size_t i = 0; i < usages; ++i) {
        (void)cert.getExtendedKeyUsage(i);
    }
    for (size_t i = 0; i < cert.getNumberOfKeyUsages(); ++i) {
        (void)cert.getKeyUsage(i);
    }
    (void)cert.getSubjectX500Principal().getName();
    (void)cert.getIssuerX500Principal().equals(cert.getSubjectX500Principal());
    // One buffer serves all three calls, each overwriting the last. If one finds 4096 bytes too
    // few, the remaining calls are skipped, but the signature check still runs.
    std::vector<uint8_t> buffer(4096);
    try {
        cert.getTBSCertificate(buffer.data(), buffer.size());
        cert.getSignature(buffer.data(), buffer.size());
        cert.getExtensionValue("2.5.29.17", buffer.data(), buffer.size());
    } catch (const sefo::_rt::SefoInsufficientBufferException&) {}
    // A certificate's own key fits its signature only if it is self-signed, so a failure here is
    // an ordinary result.
    try {
        cert.verify(cert.getPublicKey());
    } catch (const sefo::_rt::SefoException&) {}
    // The copy is destroyed on return while the caller's certificate still lives, so both
    // destructors run on separate objects.
    std::unique_ptr<sefo::security::cert::SefoCertificate> clone(cert.createClone());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::unique_ptr<SefoOpenSSLX509Certificate> cert(SefoOpenSSLX509Certificate::createInstance(data, size));
        query(*cert);
    } catch (const sefo::_rt::SefoException&) {}
    // The same bytes are tried again as a bare name, in a separate block so that this happens even
    // when they were no certificate.
    try {
        std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> name(
            sefo::security::_pki::SefoX500PrincipalImpl::createInstance(data, size));
        std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> clone(name->createClone());
        (void)clone->getName();
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
