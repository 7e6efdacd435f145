#pragma once
// A small certificate authority built with the openssl command line: a CA
// certificate, three leaf certificates (serials 1001, 1002, 1003) and CRLs
// made by "openssl ca -gencrl" with and without a CRL number.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace crltest {

inline std::string run(const std::vector<std::string>& argv) {
    const zyrtest::CommandResult result = zyrtest::runCommand(argv);
    if (result.status != 0) {
        ADD_FAILURE() << argv[0] << " " << argv[1] << " failed: " << result.err;
    }
    return result.out;
}

class Authority {
public:
    Authority() {
        const std::string d = _dir.path();
        run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
             d + "/ca.key", "-out", d + "/ca.pem", "-subj", "/CN=Test CA/O=Example", "-days", "3650"});
        // A second CA whose certificate shares serial numbers with ours.
        run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
             d + "/other.key", "-out", d + "/other.pem", "-subj", "/CN=Other CA", "-days", "3650"});
        for (const char* serial : {"1001", "1002", "1003"}) {
            const std::string name = d + "/leaf" + serial;
            run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                 name + ".key", "-out", name + ".csr", "-subj", std::string("/CN=leaf ") + serial});
            run({"openssl", "x509", "-req", "-in", name + ".csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                 "-set_serial", std::string("0x") + serial, "-days", "365", "-out", name + ".pem"});
        }
        run({"openssl", "x509", "-req", "-in", d + "/leaf1001.csr", "-CA", d + "/other.pem", "-CAkey", d + "/other.key",
             "-set_serial", "0x1001", "-days", "365", "-out", d + "/foreign1001.pem"});
    }

    const std::string& dir() const { return _dir.path(); }
    std::string file(const std::string& name) const { return _dir.file(name); }

    // Generates a CRL with a fresh database; revoked lists "serial:reason"
    // pairs (reason empty for none). Answers the path of the PEM CRL.
    std::string makeCrl(const std::string& name, const std::vector<std::pair<std::string, std::string>>& revoked,
                        bool withNumber, const std::string& days = "30") {
        const std::string d = _dir.path() + "/" + name;
        run({"mkdir", "-p", d});
        _dir.write(name + "/index.txt", "");
        std::string config =
            "[ ca ]\ndefault_ca = ca_default\n[ ca_default ]\n"
            "dir = " +
            d +
            "\ndatabase = $dir/index.txt\nnew_certs_dir = $dir\n"
            "certificate = " +
            _dir.path() + "/ca.pem\nprivate_key = " + _dir.path() +
            "/ca.key\ndefault_md = sha256\ndefault_crl_days = 30\npolicy = policy_any\n";
        if (withNumber) {
            config += "crlnumber = $dir/crlnumber\n";
            _dir.write(name + "/crlnumber", "2A\n");
        }
        config += "[ policy_any ]\ncommonName = supplied\n";
        _dir.write(name + "/ca.cnf", config);
        for (const auto& [serial, reason] : revoked) {
            std::vector<std::string> argv{"openssl",     "ca",      "-config",
                                          d + "/ca.cnf", "-revoke", _dir.path() + "/leaf" + serial + ".pem"};
            if (!reason.empty()) {
                argv.push_back("-crl_reason");
                argv.push_back(reason);
            }
            run(argv);
        }
        run({"openssl", "ca", "-config", d + "/ca.cnf", "-gencrl", "-crldays", days, "-out", d + "/crl.pem"});
        return d + "/crl.pem";
    }

    static std::string der(const std::string& kind, const std::string& pem) {
        return run({"openssl", kind, "-in", pem, "-outform", "DER"});
    }

private:
    zyrtest::TempDir _dir;
};

}  // namespace crltest
