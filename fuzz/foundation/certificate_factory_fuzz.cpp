// Certificate input from outside (files, peers, stores): the factory's
// certificate reader and its walk over several certificates must end in a
// library exception or a quiet end, never a crash, a hang or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sefo/rt/SefoException.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertificatesCreationContext.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sefo::security::cert;
    static SefoCertificateFactory* factory = SefoCertificateFactory::createInstance("X.509");
    try {
        std::unique_ptr<SefoX509Certificate> cert(factory->createCertificate(data, size));
        SefoX509CertSelector selector;
        selector.setSubject(cert->getIssuerX500Principal());
        selector.match(*cert);
    } catch (const sefo::_rt::SefoException&) {}
    try {
        std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> ctx(
            factory->createCreateCertificatesContext(data, size));
        for (int i = 0; i < 64 && ctx->hasNext(); ++i) ctx->createNextCertificate();
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
