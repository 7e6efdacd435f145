#pragma once
// Shared fixtures of the signature tests: key pairs made by the openssl tool
// and loaded through the key classes, openssl signing and verification of
// the same messages, the ECDSA DER <-> r||s conversion, and a certificate
// that only hands out a public key.

#include <openssl/bn.h>
#include <openssl/ecdsa.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/signature/SefoSignatureFilter.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace sigtest {

using sefo::security::key::SefoPrivateKey;
using sefo::security::key::SefoPublicKey;

struct KeyPair {
    std::string privatePath;  // PKCS#8 DER
    std::string publicPath;   // SubjectPublicKeyInfo DER
    std::string privateDer;
    std::string publicDer;
};

inline zyrtest::CommandResult mustRun(const std::vector<std::string>& argv, const std::string& input = "") {
    zyrtest::CommandResult r = zyrtest::runCommand(argv, input);
    if (r.status != 0) {
        throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + r.err);
    }
    return r;
}

// genpkeyArgs such as {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"}.
inline KeyPair generate(const zyrtest::TempDir& dir, const std::string& name,
                        const std::vector<std::string>& genpkeyArgs) {
    KeyPair k;
    k.privatePath = dir.file(name + ".key.der");
    k.publicPath = dir.file(name + ".pub.der");
    const std::string pem = dir.file(name + ".key.pem");
    std::vector<std::string> argv{"openssl", "genpkey"};
    argv.insert(argv.end(), genpkeyArgs.begin(), genpkeyArgs.end());
    argv.insert(argv.end(), {"-out", pem});
    mustRun(argv);
    // DER output of genpkey and pkey is the traditional form for RSA and EC
    // keys; pkcs8 -topk8 gives the PrivateKeyInfo.
    mustRun({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", pem, "-outform", "DER", "-out", k.privatePath});
    mustRun({"openssl", "pkey", "-inform", "DER", "-in", k.privatePath, "-pubout", "-outform", "DER", "-out",
             k.publicPath});
    k.privateDer = zyrtest::readFile(k.privatePath);
    k.publicDer = zyrtest::readFile(k.publicPath);
    return k;
}

inline KeyPair generateEC(const zyrtest::TempDir& dir, const std::string& curve) {
    return generate(dir, curve, {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:" + curve});
}

inline std::unique_ptr<SefoPrivateKey> privateKey(const std::string& der, const std::string& algorithm) {
    return std::make_unique<SefoPrivateKey>(der.data(), der.size(), "PKCS#8", algorithm);
}

inline std::unique_ptr<SefoPublicKey> publicKey(const std::string& der, const std::string& algorithm) {
    return std::make_unique<SefoPublicKey>(der.data(), der.size(), "X.509", algorithm);
}

// ECDSA signature DER (SEQUENCE of r and s) to r||s, each `half` bytes.
inline std::string derToRaw(const std::string& der, size_t half) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size()));
    if (sig == nullptr) {
        throw std::runtime_error("not a DER ECDSA signature");
    }
    std::string raw(2 * half, '\0');
    BN_bn2binpad(ECDSA_SIG_get0_r(sig), reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(half));
    BN_bn2binpad(ECDSA_SIG_get0_s(sig), reinterpret_cast<unsigned char*>(raw.data()) + half, static_cast<int>(half));
    ECDSA_SIG_free(sig);
    return raw;
}

// r||s (two equal halves) to the DER form openssl reads.
inline std::string rawToDer(const std::string& raw) {
    const size_t half = raw.size() / 2;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    ECDSA_SIG* sig = ECDSA_SIG_new();
    ECDSA_SIG_set0(sig, BN_bin2bn(p, static_cast<int>(half), nullptr),
                   BN_bin2bn(p + half, static_cast<int>(half), nullptr));
    unsigned char* out = nullptr;
    const int n = i2d_ECDSA_SIG(sig, &out);
    std::string der(reinterpret_cast<char*>(out), static_cast<size_t>(n));
    OPENSSL_free(out);
    ECDSA_SIG_free(sig);
    return der;
}

// openssl's signature of the message: `openssl dgst -<digest> -sign` for RSA
// and ECDSA (DER for ECDSA), `openssl pkeyutl -sign -rawin` for Ed25519
// (digest empty).
inline std::string opensslSign(const zyrtest::TempDir& dir, const KeyPair& k, const std::string& digest,
                               const std::string& message) {
    const std::string msg = dir.write("openssl.msg", message);
    const std::string sig = dir.file("openssl.sig");
    if (digest.empty()) {
        mustRun({"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", k.privatePath, "-keyform", "DER", "-in", msg,
                 "-out", sig});
    } else {
        mustRun({"openssl", "dgst", "-" + digest, "-sign", k.privatePath, "-keyform", "DER", "-out", sig, msg});
    }
    return zyrtest::readFile(sig);
}

inline bool opensslVerify(const zyrtest::TempDir& dir, const KeyPair& k, const std::string& digest,
                          const std::string& message, const std::string& signature) {
    const std::string msg = dir.write("verify.msg", message);
    const std::string sig = dir.write("verify.sig", signature);
    zyrtest::CommandResult r;
    if (digest.empty()) {
        r = zyrtest::runCommand({"openssl", "pkeyutl", "-verify", "-rawin", "-pubin", "-inkey", k.publicPath,
                                 "-keyform", "DER", "-in", msg, "-sigfile", sig});
    } else {
        r = zyrtest::runCommand(
            {"openssl", "dgst", "-" + digest, "-verify", k.publicPath, "-keyform", "DER", "-signature", sig, msg});
    }
    return r.status == 0;
}

// Signs the message with a fresh initialisation of the filter.
inline std::string signWith(sefo::security::_filter::SefoSignatureFilter& filter, const SefoPrivateKey& key,
                            const std::string& message, size_t capacity = 1024) {
    filter.initSign(key);
    filter.update(message.data(), message.size());
    std::string sig(capacity, '\0');
    sig.resize(filter.sign(sig.data(), sig.size()));
    return sig;
}

inline bool verifyWith(sefo::security::_filter::SefoSignatureFilter& filter, const SefoPublicKey& key,
                       const std::string& message, const std::string& signature) {
    filter.initVerify(key);
    filter.update(message.data(), message.size());
    return filter.verify(signature.data(), signature.size());
}

// A certificate that answers only its public key.
class KeyOnlyCertificate : public sefo::security::cert::SefoCertificate {
public:
    explicit KeyOnlyCertificate(const SefoPublicKey& key) : SefoCertificate("X.509"), _key(key) {}
    SefoCertificate* createClone() const override { return new KeyOnlyCertificate(_key); }
    bool equals(const SefoCertificate& other) override { return &other == this; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    const SefoPublicKey& getPublicKey() const override { return _key; }
    void verify(const SefoPublicKey&) const override {}

private:
    const SefoPublicKey& _key;
};

}  // namespace sigtest
