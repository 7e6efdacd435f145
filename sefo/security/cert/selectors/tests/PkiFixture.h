#pragma once
// A small PKI made by the openssl tool in a fresh directory: two CAs, a leaf
// issued by the first, and CRLs of both CAs (one with and one without a CRL
// number). Tests judge our readers against what openssl wrote and says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace pkitest {

class Pki {
public:
    zyrtest::TempDir dir;

    std::string run(const std::vector<std::string>& argv) {
        auto r = zyrtest::runCommand(argv);
        if (r.status != 0) ADD_FAILURE() << argv[0] << " " << argv[1] << " failed: " << r.err;
        return r.out;
    }
    std::string path(const std::string& n) const { return dir.file(n); }
    std::string read(const std::string& n) const { return zyrtest::readFile(path(n)); }

    void selfSigned(const std::string& name, const std::string& subject) {
        run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", path(name + ".key"), "-out", path(name + ".pem"), "-subj", subject, "-days", "30"});
        toDER(name);
    }
    void issued(const std::string& name, const std::string& subject, const std::string& ca, const std::string& serial) {
        run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path(name + ".key"), "-out", path(name + ".csr"), "-subj", subject});
        run({"openssl", "x509", "-req", "-in", path(name + ".csr"), "-CA", path(ca + ".pem"), "-CAkey",
             path(ca + ".key"), "-set_serial", serial, "-days", "30", "-out", path(name + ".pem")});
        toDER(name);
    }
    void toDER(const std::string& name) {
        run({"openssl", "x509", "-in", path(name + ".pem"), "-outform", "DER", "-out", path(name + ".der")});
    }
    // A CRL of the CA; with a number when crlNumber is not empty (hex text).
    void crl(const std::string& name, const std::string& ca, const std::string& crlNumber) {
        const std::string d = path(name + ".ca");
        run({"mkdir", "-p", d});
        dir.write(name + ".ca/index.txt", "");
        std::string cnf = "[ca]\ndefault_ca = d\n[d]\ndatabase = " + d +
                          "/index.txt\ncertificate = " + path(ca + ".pem") + "\nprivate_key = " + path(ca + ".key") +
                          "\ndefault_md = sha256\ndefault_crl_days = 30\n";
        if (!crlNumber.empty()) {
            cnf += "crlnumber = " + d + "/crlnumber\n";
            dir.write(name + ".ca/crlnumber", crlNumber + "\n");
        }
        dir.write(name + ".cnf", cnf);
        run({"openssl", "ca", "-gencrl", "-batch", "-config", path(name + ".cnf"), "-out", path(name + ".crl.pem")});
        run({"openssl", "crl", "-in", path(name + ".crl.pem"), "-outform", "DER", "-out", path(name + ".crl.der")});
    }
    // What openssl says of a certificate, e.g. "subject", "issuer", "serial".
    std::string says(const std::string& name, const std::string& what) {
        std::string out =
            run({"openssl", "x509", "-in", path(name + ".pem"), "-noout", "-" + what, "-nameopt", "RFC2253"});
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
};

inline bool haveOpenSSL() {
    return zyrtest::haveProgram("openssl");
}

}  // namespace pkitest
