#pragma once
// Certificates made by the openssl command line for the certificate tests:
// a self-signed CA and leaves it signed, each with the DER bytes and the
// subject and issuer lines that openssl itself prints for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace certtest {

struct MadeCert {
    std::string der;
    std::string subjectLine;  // openssl x509 -noout -subject, without "subject="
    std::string issuerLine;   // openssl x509 -noout -issuer, without "issuer="
};

inline std::string runOk(const std::vector<std::string>& argv) {
    auto r = zyrtest::runCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << " " << argv[1] << ": " << r.err;
    return r.out;
}

inline std::string afterPrefix(std::string line, const std::string& prefix) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    return line;
}

// Reads the DER file back and asks openssl for its names.
inline MadeCert describe(const std::string& derPath) {
    MadeCert c;
    c.der = zyrtest::readFile(derPath);
    c.subjectLine = afterPrefix(
        runOk({"openssl", "x509", "-inform", "DER", "-in", derPath, "-noout", "-subject", "-nameopt", "RFC2253"}),
        "subject=");
    c.issuerLine = afterPrefix(
        runOk({"openssl", "x509", "-inform", "DER", "-in", derPath, "-noout", "-issuer", "-nameopt", "RFC2253"}),
        "issuer=");
    return c;
}

// A self-signed CA; its key is left in <name>.key inside the directory.
inline MadeCert makeCA(const zyrtest::TempDir& dir, const std::string& name, const std::string& subject,
                       const std::string& days = "30") {
    const std::string key = dir.file(name + ".key");
    const std::string der = dir.file(name + ".der");
    runOk({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key,
           "-subj", subject, "-days", days, "-outform", "DER", "-out", der});
    return describe(der);
}

// A leaf signed by the CA made before under caName.
inline MadeCert makeLeaf(const zyrtest::TempDir& dir, const std::string& caName, const std::string& name,
                         const std::string& subject) {
    const std::string key = dir.file(name + ".key");
    const std::string csr = dir.file(name + ".csr");
    const std::string der = dir.file(name + ".der");
    runOk({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key,
           "-subj", subject, "-out", csr});
    runOk({"openssl", "x509", "-req", "-in", csr, "-CA", dir.file(caName + ".der"), "-CAform", "DER", "-CAkey",
           dir.file(caName + ".key"), "-CAcreateserial", "-days", "30", "-outform", "DER", "-out", der});
    return describe(der);
}

}  // namespace certtest
