/*
 * Collects intermediate CA certificates and CRLs from two files into one collection, which path
 * building and validation then reach through the singleton. setup gathers everything into a
 * parameters object first and installs the finished store as its last step, so a load that throws
 * leaves the earlier store in place. Installing a new store destroys the earlier one, so a pointer
 * got from getCertStore must not be used after another setup.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsCertStore.h"

#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"
#include "sefo/_std/log.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"

namespace _zyr::security {

namespace {
const char* const CLAZZ = "_zyr::security::ZyrsCertStore";
}

ZyrsCertStore::ZyrsCertStore() = default;
ZyrsCertStore::~ZyrsCertStore() = default;

ZyrsCertStore& ZyrsCertStore::getSystemCertStore() {
    static ZyrsCertStore store;
    return store;
}

sefo::security::cert::SefoCertStore* ZyrsCertStore::getCertStore() const {
    return _certStore.get();
}

void ZyrsCertStore::setup(const std::string& caFile, const std::string&, const std::string& revocationFile,
                          const std::string&) {
    std::unique_ptr<sefo::security::cert::SefoCollectionCertStoreParameters> parameters(
        sefo::security::cert::SefoCollectionCertStoreParameters::createInstance());
    {
        std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(caFile));
        while (file->hasNextX509()) {
            // An item that is not a certificate, such as a CRL, is taken and dropped so that the
            // loop moves on to the one after it.
            if (!file->hasNextCertificate()) {
                delete file->createNextAsPEM();
                continue;
            }
            std::unique_ptr<sefo::security::cert::SefoCertificate> certificate(file->createNextCertificate());
            // Self-signed roots are left out because trust anchors come from the key store. From a
            // file with a root, an intermediate and a server certificate, the intermediate alone
            // is kept.
            if (certificate && ZyrsUtility::isCA(*certificate) && !ZyrsUtility::isSelfSigned(*certificate)) {
                parameters->addCertificate(*certificate);
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_from_ca_file loaded %s",
                              sefo::security::_pki::SefoPKIUtility::getSubjectName(*certificate).c_str());
            }
        }
    }
    {
        std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(revocationFile));
        for (int index = 0; file->hasNextX509();) {
            if (!file->hasNextCRL()) {
                delete file->createNextAsPEM();
                continue;
            }
            std::unique_ptr<sefo::security::cert::SefoCRL> crl(file->createNextCRL());
            // An item that yields no CRL is passed over, and the rest of the file is still read.
            if (!crl) continue;
            parameters->addCRL(*crl);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_from_ca_revoke_file loaded CRL[%d]%s", index++,
                          sefo::security::_pki::SefoPKIUtility::getIssuerName(*crl).c_str());
        }
    }
    std::unique_ptr<sefo::security::cert::SefoCertStore> store(
        sefo::security::cert::SefoCertStore::createInstance("Collection", *parameters));
    getSystemCertStore()._certStore = std::move(store);
}

}  // namespace _zyr::security
