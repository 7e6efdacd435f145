/*
 * Builds the whole PKI in the constructor by running the openssl program, then parses the PEM
 * files it wrote and keeps their DER bytes in a map. The runs depend on each other's files: a
 * request leaves a .key and a .csr, and a signing run turns the .csr into a .pem with the issuer's
 * .pem and .key, so an issuer has to exist before anything it signs. A failed command does not
 * throw but clears a flag and adds to an error text, so a test checks ok() before it asks for DER
 * bytes.
 */
#pragma once
// A small PKI made by the openssl command line in a temporary folder: an
// RSA root, an EC intermediate and EC leaves with fixed validity periods,
// so that certificate queries can be checked against openssl's own view.

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

// The root signs "inter" and "dc"; "inter" signs "leaf", "expired", "notyet" and "far".
class X509TestPKI {
public:
    X509TestPKI() { _make(); }

    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    // Path of a certificate's PEM file ("root", "inter", "leaf", ...).
    std::string pem(const std::string& name) const { return _dir.file(name + ".pem"); }
    // The certificate's DER bytes.
    const std::string& der(const std::string& name) const { return _der.at(name); }
    // Output of `openssl x509 -noout <args...>` over the certificate.
    std::string openssl(const std::string& name, std::vector<std::string> args) const {
        std::vector<std::string> argv = {"openssl", "x509", "-noout", "-in", pem(name)};
        argv.insert(argv.end(), args.begin(), args.end());
        // The exit status and error text are dropped here, so a failed command shows up only as
        // unexpected output.
        return runCommand(argv).out;
    }
    // True when `openssl verify` accepts the certificate as signed by the
    // issuer (the issuer taken as trust anchor, times not checked).
    bool opensslVerifies(const std::string& name, const std::string& issuer) const {
        // -partial_chain lets "inter" act as the anchor although it is not self-signed, and
        // -no_check_time lets "expired" and "notyet" pass.
        CommandResult r =
            runCommand({"openssl", "verify", "-no_check_time", "-partial_chain", "-CAfile", pem(issuer), pem(name)});
        return r.status == 0;
    }
    const TempDir& dir() const { return _dir; }

    // _make() reads one PEM file for each name here, so a new certificate needs both a signing
    // step and an entry in this list.
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> all = {"root", "inter", "leaf", "expired", "notyet", "far", "dc"};
        return all;
    }

private:
    bool run(const std::vector<std::string>& argv) {
        CommandResult r = runCommand(argv);
        if (r.status != 0) {
            _ok = false;
            // argv[1] is the openssl subcommand, so argv needs at least two elements. Later steps
            // still run after a failure and append their own errors; the first one in the text is
            // where the trouble began.
            _error += argv[1] + ": " + r.err;
        }
        return r.status == 0;
    }

    // A new P-256 key and its certificate request, in one run.
    void request(const std::string& name, const std::string& subject) {
        // -nodes leaves the key unencrypted, so a later run can sign with it without asking for a
        // passphrase.
        run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
             _dir.file(name + ".key"), "-out", _dir.file(name + ".csr"), "-subj", subject});
    }

    // Signs with `openssl x509 -req` (validity from now for 30 days).
    void sign(const std::string& name, const std::string& issuer, const std::string& extensions) {
        _dir.write(name + ".ext", extensions);
        // The serial is passed in decimal and counts up per call: "inter" gets 4096 (0x1000),
        // "leaf" 4097 and "dc" 4098.
        run({"openssl", "x509", "-req", "-in", _dir.file(name + ".csr"), "-CA", pem(issuer), "-CAkey",
             _dir.file(issuer + ".key"), "-set_serial", std::to_string(0x1000 + _serial++), "-days", "30", "-sha256",
             "-extfile", _dir.file(name + ".ext"), "-out", pem(name)});
    }

    // Signs with `openssl ca` for exact start and end dates.
    void signDated(const std::string& name, const std::string& issuer, const std::string& start,
                   const std::string& end) {
        // -batch keeps openssl from waiting for a confirmation. -preserveDN keeps subject fields
        // that the policy in ca.cnf does not name, such as O=Dated, which would otherwise be
        // dropped.
        run({"openssl",
             "ca",
             "-batch",
             "-config",
             _dir.file("ca.cnf"),
             "-cert",
             pem(issuer),
             "-keyfile",
             _dir.file(issuer + ".key"),
             "-in",
             _dir.file(name + ".csr"),
             "-out",
             pem(name),
             "-startdate",
             start,
             "-enddate",
             end,
             "-notext",
             "-preserveDN",
             "-extensions",
             "leaf_ext",
             "-extfile",
             _dir.file("dated.ext")});
    }

    void _make() {
        if (!haveProgram("openssl")) {
            _ok = false;
            _error = "openssl missing";
            return;
        }
        _dir.write("ca.cnf",
                   "[ca]\ndefault_ca = d\n[d]\ndatabase = " + _dir.file("index.txt") +
                       "\nnew_certs_dir = " + _dir.path() + "\nserial = " + _dir.file("serial") +
                       "\ndefault_md = sha256\npolicy = p\nunique_subject = no\n[p]\ncommonName = supplied\n");
        // `openssl ca` needs its database file to exist, even if it is empty.
        _dir.write("index.txt", "");
        // This file is read as hexadecimal, so the dated certificates get 0x2000, 0x2001 and
        // 0x2002, apart from the serials that sign() gives out.
        _dir.write("serial", "2000\n");
        _dir.write("dated.ext", "[leaf_ext]\nbasicConstraints = CA:FALSE\n");

        run({"openssl",
             "req",
             "-x509",
             "-newkey",
             "rsa:2048",
             "-nodes",
             "-keyout",
             _dir.file("root.key"),
             "-out",
             pem("root"),
             "-subj",
             "/C=DE/O=Test Org/CN=Test Root",
             "-days",
             "3650",
             "-sha256",
             "-set_serial",
             "1",
             "-addext",
             "basicConstraints=critical,CA:TRUE",
             "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"});
        request("inter", "/C=DE/O=Test Org/OU=Issuing/CN=Test Intermediate");
        // pathlen:0 allows "inter" to issue end certificates but no further CA below it.
        sign("inter", "root", "basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n");
        request("leaf",
                "/C=US/ST=Test State/L=Test City/O=Leaf Org/OU=Unit/CN=host.example.test/"
                "emailAddress=admin@example.test");
        sign("leaf", "inter",
             "subjectAltName=DNS:host.example.test,DNS:*.example.test\n"
             "extendedKeyUsage=serverAuth,clientAuth\nkeyUsage=critical,digitalSignature,keyAgreement\n");
        for (const char* name : {"expired", "notyet", "far"}) {
            request(name, std::string("/O=Dated/CN=") + name);
        }
        signDated("expired", "inter", "20200101000000Z", "20210101000000Z");
        signDated("notyet", "inter", "20400101000000Z", "20410101000000Z");
        // UTCTime reaches only to 2049, so the end date in 2055 needs GeneralizedTime and covers
        // the other time encoding.
        signDated("far", "inter", "20240101000000Z", "20550101120000Z");
        // This subject has no common name, which the policy used by signDated() demands, so the
        // certificate goes through sign().
        request("dc", "/DC=test/DC=example");
        sign("dc", "root", "basicConstraints=CA:FALSE\n");
        if (!_ok) {
            return;
        }
        // The DER form of each PEM file that openssl wrote.
        for (const std::string& name : names()) {
            const std::string text = readFile(pem(name));
            // The BIO reads straight from text without copying it, so text is declared first and
            // outlives it.
            std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                         &BIO_free);
            std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr),
                                                             &X509_free);
            unsigned char* der = nullptr;
            // With a null output pointer i2d allocates the buffer itself, which is why it is
            // released with OPENSSL_free below.
            const int length = cert ? i2d_X509(cert.get(), &der) : -1;
            if (length <= 0) {
                _ok = false;
                _error += "no certificate in " + pem(name);
                // Going on with the next name lets the error text list every unreadable
                // certificate.
                continue;
            }
            _der[name] = std::string(reinterpret_cast<char*>(der), static_cast<size_t>(length));
            OPENSSL_free(der);
        }
    }

    TempDir _dir;
    bool _ok = true;
    std::string _error;
    int _serial = 0;
    std::map<std::string, std::string> _der;
};

}  // namespace zyrtest
