/*
 * Constructing an X509TestPKI runs all the openssl commands at once and leaves keys, requests and
 * PEM files in one folder. _make issues root, then inter, then the certificates below them, since
 * signing reads the issuer's .pem and .key. Short helpers wrap one command each and report through
 * run, which gathers failures in _ok and _error. When all went well, the certificates are
 * converted to DER and kept in memory, so a test asks ok() first and then compares der() with what
 * openssl prints for the same name.
 */
#pragma once
// A small PKI made by the openssl command line in a temporary folder: an
// RSA root, an EC intermediate and EC leaves with fixed validity periods,
// so that certificate queries can be checked against openssl's own view.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

class X509TestPKI {
public:
    // A failing openssl command is recorded rather than thrown, so check ok() before using any
    // certificate.
    X509TestPKI() {
        _make();
    }

    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    // Path of a certificate's PEM file ("root", "inter", "leaf", ...).
    std::string pem(const std::string& name) const { return _dir.file(name + ".pem"); }
    // The certificate's DER bytes.
    const std::string& der(const std::string& name) const { return _der.at(name); }
    // Output of `openssl x509 -noout <args...>` over the certificate.
    std::string openssl(const std::string& name, std::vector<std::string> args) const {
        // The caller's arguments go behind the fixed ones: name "leaf" with {"-subject"} runs
        // openssl x509 -noout -in <folder>/leaf.pem -subject.
        std::vector<std::string> argv = {"openssl", "x509", "-noout", "-in", pem(name)};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv).out;
    }
    // True when `openssl verify` accepts the certificate as signed by the
    // issuer (the issuer taken as trust anchor, times not checked).
    bool opensslVerifies(const std::string& name, const std::string& issuer) const {
        // Without -partial_chain, openssl would want a self-signed root and refuse "leaf" checked
        // against "inter" alone. Without -no_check_time, "expired" and "notyet" would fail on
        // their dates although their signatures match.
        CommandResult r = runCommand({"openssl", "verify", "-no_check_time", "-partial_chain", "-CAfile",
                                      pem(issuer), pem(name)});
        return r.status == 0;
    }
    const TempDir& dir() const { return _dir; }

    // This list also drives the DER loop in _make: a certificate added there needs its name here
    // to reach der(), and a name without a .pem file makes the setup fail.
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> all = {"root", "inter", "leaf", "expired", "notyet", "far", "dc"};
        return all;
    }

private:
    bool run(const std::vector<std::string>& argv) {
        CommandResult r = runCommand(argv);
        // A failure does not stop the sequence; later commands still run and append their own
        // messages. argv[1] is the openssl subcommand, such as "req", so argv needs at least two
        // entries.
        if (r.status != 0) {
            _ok = false;
            _error += argv[1] + ": " + r.err;
        }
        return r.status == 0;
    }

    void ecKey(const std::string& name) {
        run({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
             _dir.file(name + ".key")});
    }

    void request(const std::string& name, const std::string& subject) {
        run({"openssl", "req", "-new", "-key", _dir.file(name + ".key"), "-out", _dir.file(name + ".csr"), "-subj",
             subject});
    }

    // Signs with `openssl x509 -req` (validity from now for 30 days).
    void sign(const std::string& name, const std::string& issuer, const std::string& extensions) {
        _dir.write(name + ".ext", extensions);
        // The serial is passed in decimal and counts up per call: inter gets 4096, leaf 4097 and
        // dc 4098.
        run({"openssl", "x509", "-req", "-in", _dir.file(name + ".csr"), "-CA", pem(issuer), "-CAkey",
             _dir.file(issuer + ".key"), "-set_serial", std::to_string(0x1000 + _serial++), "-days", "30",
             "-sha256", "-extfile", _dir.file(name + ".ext"), "-out", pem(name)});
    }

    // Signs with `openssl ca` for exact start and end dates.
    void signDated(const std::string& name, const std::string& issuer, const std::string& start,
                   const std::string& end) {
        // -batch answers the prompts. -preserveDN keeps the O field, which the policy in ca.cnf
        // does not list and openssl ca would otherwise drop.
        run({"openssl", "ca", "-batch", "-config", _dir.file("ca.cnf"), "-cert", pem(issuer), "-keyfile",
             _dir.file(issuer + ".key"), "-in", _dir.file(name + ".csr"), "-out", pem(name), "-startdate", start,
             "-enddate", end, "-notext", "-preserveDN", "-extensions", "leaf_ext", "-extfile", _dir.file("leaf.ext")});
    }

    void _make() {
        if (!haveProgram("openssl")) {
            _ok = false;
            _error = "openssl missing";
            return;
        }
        // openssl ca needs its database and serial files to exist beforehand. The serial file is
        // read as hexadecimal, so the dated certificates start at 0x2000, clear of the numbers
        // sign() gives out.
        _dir.write("ca.cnf",
                   "[ca]\ndefault_ca = d\n[d]\ndatabase = " + _dir.file("index.txt") + "\nnew_certs_dir = " +
                       _dir.path() + "\nserial = " + _dir.file("serial") +
                       "\ndefault_md = sha256\npolicy = p\nunique_subject = no\n[p]\ncommonName = supplied\n");
        _dir.write("index.txt", "");
        _dir.write("serial", "2000\n");
        _dir.write("leaf.ext", "[leaf_ext]\nbasicConstraints = CA:FALSE\n");

        // Makes key and self-signed certificate in one step. -nodes leaves the key unencrypted, so
        // later signing asks for no passphrase.
        run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", _dir.file("root.key"), "-out",
             pem("root"), "-subj", "/C=DE/O=Test Org/CN=Test Root", "-days", "3650", "-sha256", "-set_serial", "1",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        ecKey("inter");
        request("inter", "/C=DE/O=Test Org/OU=Issuing/CN=Test Intermediate");
        // pathlen:0 lets inter issue end certificates but no further CA.
        sign("inter", "root", "basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n");
        ecKey("leaf");
        request("leaf", "/C=US/ST=Test State/L=Test City/O=Leaf Org/OU=Unit/CN=host.example.test/"
                        "emailAddress=admin@example.test");
        sign("leaf", "inter",
             "subjectAltName=DNS:host.example.test,DNS:*.example.test\n"
             "extendedKeyUsage=serverAuth,clientAuth\nkeyUsage=critical,digitalSignature,keyAgreement\n");
        for (const char* name : {"expired", "notyet", "far"}) {
            ecKey(name);
            request(name, std::string("/O=Dated/CN=") + name);
        }
        signDated("expired", "inter", "20200101000000Z", "20210101000000Z");
        signDated("notyet", "inter", "20400101000000Z", "20410101000000Z");
        // The end lies past 2049, where X.509 changes from UTCTime to GeneralizedTime, so this
        // certificate exercises the second date form.
        signDated("far", "inter", "20240101000000Z", "20550101120000Z");
        ecKey("dc");
        request("dc", "/DC=test/DC=example");
        // The subject has no CN, which the ca.cnf policy demands, so this one is signed with
        // sign() and not signDated().
        sign("dc", "root", "basicConstraints=CA:FALSE\n");
        if (!_ok) {
            return;
        }
        for (const std::string& name : names()) {
            const std::string out = _dir.file(name + ".der");
            // Only a successful conversion gets an entry; a failed one clears _ok through run.
            if (run({"openssl", "x509", "-in", pem(name), "-outform", "DER", "-out", out})) {
                _der[name] = readFile(out);
            }
        }
    }

    TempDir _dir;
    bool _ok = true;
    std::string _error;
    int _serial = 0;
    std::map<std::string, std::string> _der;
};

}  // namespace zyrtest
