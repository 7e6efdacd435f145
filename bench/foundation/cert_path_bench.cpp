// A session's certificate check as an engine makes it once per connection:
// the system's CA bundle read into the trust store and a server's
// self-signed certificate checked against it (an unknown CA allowed, as a
// site that trusts its server's own certificate asks), beside OpenSSL
// loading the same bundle and verifying the same certificate.
#include <benchmark/benchmark.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/protocol/security/keys-and-certificates/ZyrsCertPathValidator.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// The location used by Debian-like systems. Where the file is absent, both benchmarks are skipped
// with a message.
const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

// A self-signed certificate for 127.0.0.1, made once.
struct ServerCertificate {
    zyrtest::TempDir dir;
    std::string pem;
    // Stays false if openssl is missing or fails; pem is then empty and must not be used.
    bool made = false;

    ServerCertificate() {
        // The arguments go in as separate strings. -nodes leaves the key unencrypted, so openssl
        // does not stop to ask for a passphrase. The address is given both as the common name and
        // as a subject alternative name, matching the host passed to the validator.
        const auto result = zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                                 dir.file("key.pem"), "-out", dir.file("cert.pem"), "-days", "2",
                                                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        made = result.status == 0;
        if (made) pem = zyrtest::readFile(dir.file("cert.pem"));
    }
};

const ServerCertificate& server() {
    // The first call runs openssl, which is slow because it makes an RSA key; later calls return
    // the same object.
    static const ServerCertificate made;
    return made;
}

// Must be called before the timed loop: it checks that the bundle can be opened and also forces
// the certificate to be made, so key generation is not measured. On false the state already
// carries the error and the benchmark just returns.
bool haveBundle(benchmark::State& state) {
    if (std::FILE* f = std::fopen(kSystemBundle, "r")) {
        std::fclose(f);
        if (server().made) return true;
        state.SkipWithError("openssl could not make a certificate");
        return false;
    }
    state.SkipWithError("no system CA bundle");
    return false;
}

void BM_CertificateCheckWithTheSystemBundle(benchmark::State& state) {
    if (!haveBundle(state)) return;
    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> factory(
        sefo::security::cert::SefoCertificateFactory::createInstance("X.509"));
    for (auto _ : state) {
        // Comes first in each iteration, so that the store is set up before a validator is
        // created.
        _zyr::security::ZyrsKeyStore::setupOnFirstUse(kSystemBundle, "");
        std::unique_ptr<sefo::security::cert::SefoX509Certificate> certificate(
            factory->createCertificate(server().pem.data(), server().pem.size()));
        std::unique_ptr<sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter> parameter(
            sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter::createInstance());
        // The path consists of this single certificate, since a self-signed one has no issuer to
        // add.
        parameter->addCertificate(*certificate);
        std::unique_ptr<sefo::security::cert::SefoCertPath> path(factory->createCertPath(*parameter));
        // Built from the path above. Locals are destroyed in reverse order, so the validator is
        // gone before the path, the parameter and the certificate.
        std::unique_ptr<_zyr::security::ZyrsCertPathValidator> validator(
            _zyr::security::ZyrsCertPathValidator::createInstance(*path));
        // The host name and the options have to be in place before validate runs.
        validator->setup("127.0.0.1", false, false, true, true, false);
        // Keeps the compiler from dropping the result; the verdict itself does not affect the
        // measurement.
        benchmark::DoNotOptimize(validator->validate());
    }
}
BENCHMARK(BM_CertificateCheckWithTheSystemBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSSLVerifyWithTheSystemBundle(benchmark::State& state) {
    if (!haveBundle(state)) return;
    for (auto _ : state) {
        // A new store per iteration makes parsing the whole bundle part of the time, which is the
        // larger job beside checking one certificate.
        std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store(X509_STORE_new(), X509_STORE_free);
        X509_STORE_load_file(store.get(), kSystemBundle);
        // The BIO reads straight from the string without copying it, which is fine because
        // server() keeps that string until the program ends.
        std::unique_ptr<BIO, int (*)(BIO*)> in(
            BIO_new_mem_buf(server().pem.data(), static_cast<int>(server().pem.size())), BIO_free);
        std::unique_ptr<X509, void (*)(X509*)> certificate(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr),
                                                           X509_free);
        std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
        // The last argument is the list of extra untrusted certificates, and there are none. The
        // context refers to the store and the certificate, so it is declared after them and freed
        // first.
        X509_STORE_CTX_init(context.get(), store.get(), certificate.get(), nullptr);
        // The new certificate is not in the bundle, so OpenSSL is expected to return 0 here; the
        // work of looking for an issuer is done all the same.
        benchmark::DoNotOptimize(X509_verify_cert(context.get()));
    }
}
BENCHMARK(BM_OpenSSLVerifyWithTheSystemBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
