#pragma once
// Keys, certificates and their encodings made by the openssl tool, shared by
// the DER converter's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace dertest {

// Runs a tool and answers its standard output; a failure fails the test.
inline std::string run(const std::vector<std::string>& argv, const std::string& input = "") {
    const zyrtest::CommandResult r = zyrtest::runCommand(argv, input);
    EXPECT_EQ(r.status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << r.err;
    return r.out;
}

struct Key {
    std::string pem;          // path of the key as openssl genpkey wrote it (PKCS#8 PEM)
    std::string privateKey;   // PKCS#8 DER
    std::string publicKey;    // SubjectPublicKeyInfo DER
    std::string certificate;  // self-signed X.509 DER, empty when the key cannot sign
};

// A key made by openssl genpkey, its public half and, for signing keys, a
// certificate for it.
inline Key makeKey(const zyrtest::TempDir& dir, const std::string& name, const std::vector<std::string>& genpkeyArgs,
                   bool withCertificate = true) {
    Key k;
    k.pem = dir.file(name + ".key");
    std::vector<std::string> argv{"openssl", "genpkey"};
    argv.insert(argv.end(), genpkeyArgs.begin(), genpkeyArgs.end());
    argv.insert(argv.end(), {"-out", k.pem});
    run(argv);
    // pkey -outform DER writes RSA and EC keys in their traditional form.
    run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", k.pem, "-outform", "DER", "-out", k.pem + ".der"});
    run({"openssl", "pkey", "-in", k.pem, "-pubout", "-outform", "DER", "-out", k.pem + ".pub"});
    k.privateKey = zyrtest::readFile(k.pem + ".der");
    k.publicKey = zyrtest::readFile(k.pem + ".pub");
    if (withCertificate) {
        run({"openssl", "req", "-new", "-x509", "-key", k.pem, "-subj", "/CN=" + name, "-days", "1", "-outform", "DER",
             "-out", k.pem + ".crt"});
        k.certificate = zyrtest::readFile(k.pem + ".crt");
    }
    return k;
}

inline Key makeEC(const zyrtest::TempDir& dir, const std::string& curve) {
    return makeKey(dir, curve, {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:" + curve});
}

inline Key makeRSA(const zyrtest::TempDir& dir, const std::string& name, int bits) {
    return makeKey(dir, name, {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:" + std::to_string(bits)});
}

inline std::string text(const unsigned char* bytes, size_t length) {
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Takes ownership of a C-heap result and answers its bytes.
inline std::string take(unsigned char* bytes, size_t length) {
    std::unique_ptr<unsigned char, decltype(&std::free)> owner(bytes, &std::free);
    return text(bytes, length);
}

}  // namespace dertest
