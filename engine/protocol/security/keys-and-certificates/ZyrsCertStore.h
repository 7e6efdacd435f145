#pragma once

#include <memory>
#include <string>

namespace sefo::security::cert {
class SefoCertStore;
}

namespace _zyr::security {

// The process's CA store: the intermediate CA certificates and the CRLs
// that path validation searches. Filled only by setup; empty (null store)
// until then.
class ZyrsCertStore {
public:
    // The singleton, made on first use.
    static ZyrsCertStore& getSystemCertStore();

    // A new collection of every CA certificate of the CA file that is not
    // self-signed and every CRL of the revocation file (the two path
    // arguments are not read).
    static void setup(const std::string& caFile, const std::string& caPath, const std::string& revocationFile,
                      const std::string& revocationPath);

    virtual ~ZyrsCertStore();
    ZyrsCertStore(const ZyrsCertStore&) = delete;
    ZyrsCertStore& operator=(const ZyrsCertStore&) = delete;

    // Null before setup; the singleton keeps ownership.
    virtual sefo::security::cert::SefoCertStore* getCertStore() const;

private:
    ZyrsCertStore();

    std::unique_ptr<sefo::security::cert::SefoCertStore> _certStore;
};

}  // namespace _zyr::security
