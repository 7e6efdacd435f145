// DER CRLs from outside (files, stores, responders): decoding and every query
// of the CRL and its entries must end in a library exception, never a crash
// or an over-read.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoException.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"
#include "sefo/security/cert/crl/SefoX509CRLEntry.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace {

// Runs one query and swallows its library exception, so that a field that cannot be read does not
// keep the later queries from running. Other exception types pass through and end the run.
template <typename F>
void quietly(F&& f) {
    try {
        f();
    } catch (const sefo::_rt::SefoException&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> der(data, data + size);
    try {
        // If decoding throws, the outer catch takes it and no query runs.
        sefo::security::_pki::openssl::SefoOpenSSLX509CRL crl(der.data(), der.size());
        struct tm date {};
        bool hasNext = false;
        quietly([&] { crl.getThisUpdate(&date); });
        quietly([&] { crl.getNextUpdate(&date, &hasNext); });
        quietly([&] { crl.getVersion(); });
        quietly([&] { crl.getSigAlgName(); });
        quietly([&] { crl.getSigAlgOID(); });
        // A null buffer of size zero takes the path where there is no room for output.
        quietly([&] { crl.getSignature(nullptr, 0); });
        quietly([&] { crl.getIssuerX500Principal().getName(); });
        quietly([&] { crl.getExtensionValue("2.5.29.20", nullptr, 0); });
        // Stays empty if cloning throws; otherwise it lives through the entry walk and is
        // destroyed before crl.
        std::unique_ptr<sefo::security::cert::SefoX509CRL> clone;
        quietly([&] { clone.reset(crl.createClone()); });
        // The nesting decides how far a failure reaches: a throw from getRevokedCertificate(1)
        // ends the walk, while one from entry 1's date still lets its serial lookup and entry 2 go
        // ahead.
        quietly([&] {
            const size_t count = crl.getNumberOfRevokedCertificates();
            for (size_t i = 0; i < count; ++i) {
                const sefo::security::cert::SefoX509CRLEntry& entry = crl.getRevokedCertificate(i);
                quietly([&] { entry.getRevocationDate(&date); });
                quietly([&] { crl.hasRevokedCertificateBySerialNumber(entry.getSerialNumber()); });
                quietly([&] { entry.getExtensionValue("2.5.29.21", nullptr, 0); });
            }
        });
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
