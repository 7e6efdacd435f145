/*
 * Runs openssl commands that fill a temporary directory with keys, certificates and CRLs, and
 * hands their paths and contents to tests. The first call to get() builds everything in the
 * constructor, and later calls share that one read-only object. Roots come from makeRoot, and
 * everything below them from issue, which makes a signing request and has the issuer sign it. The
 * issuer's own key, certificate and database must therefore exist before it signs. Revocation and
 * the CRLs come last, because they read the database that issuing has filled.
 */
#pragma once
// A small PKI made by openssl once per test run: a root and an intermediate
// CA, leaves issued by the intermediate (with SAN names, a wildcard, one
// without SAN, an expired one and a revoked one listed in the intermediate's
// CRL), a second root, and an unknown CA with a leaf of its own. Tests ask
// haveOpenssl() first and skip without it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrs_test {

class ZyrsTestPKI {
public:
    static bool haveOpenssl() { return zyrtest::haveProgram("openssl"); }

    // The local static is built on the first call. If the constructor throws, it stays unbuilt and
    // the next call tries again.
    static const ZyrsTestPKI& get() {
        static const ZyrsTestPKI pki;
        return pki;
    }

    const std::string& dir() const { return _dir.path(); }
    std::string path(const std::string& name) const { return _dir.file(name); }
    std::string read(const std::string& name) const { return zyrtest::readFile(_dir.file(name)); }

    // Leaf names: good, wild, cnonly, ip, expired, revoked (issued by the
    // intermediate) and stranger (issued by the unknown CA). Each has
    // <name>.pem and <name>.key (PKCS#8).
    static std::vector<std::string> leaves() {
        // These names must match the issue calls in the constructor; the intermediate, inter, is a
        // CA and so is not listed.
        return {"good", "wild", "cnonly", "ip", "expired", "revoked", "stranger"};
    }

    // The error text reads like "openssl ca: " plus the captured error output, so argv needs at
    // least two entries.
    static void run(const std::vector<std::string>& argv) {
        const auto result = zyrtest::runCommand(argv);
        if (result.status != 0) throw std::runtime_error(argv[0] + " " + argv[1] + ": " + result.err);
    }

private:
    ZyrsTestPKI() {
        // Without openssl the object is still built, but no file exists behind path().
        if (!haveOpenssl()) return;
        makeRoot("root", "/CN=Test Root CA/O=Zyr Test");
        makeRoot("root2", "/CN=Second Root CA/O=Zyr Test");
        makeRoot("other", "/CN=Unknown CA/O=Elsewhere");
        // Signing with v3_ca also gives inter a database, which the issue calls below depend on.
        issue("root", "inter", "/CN=Test Intermediate CA/O=Zyr Test", "v3_ca", {});
        issue("inter", "good", "/CN=server.example.test", "v3_leaf",
              {"-addext", "subjectAltName=DNS:server.example.test,DNS:alt.example.test"});
        issue("inter", "wild", "/CN=wild", "v3_leaf", {"-addext", "subjectAltName=DNS:*.wild.example.test"});
        issue("inter", "cnonly", "/CN=cnonly.example.test", "v3_leaf", {});
        // The common name holds an IP ending in 8 and the SAN one ending in 7, so a test can tell
        // which field was matched.
        issue("inter", "ip", "/CN=192.0.2.8", "v3_leaf",
              {"-addext", "subjectAltName=IP:192.0.2.7,DNS:ip.example.test"});
        issue("inter", "expired", "/CN=old.example.test", "v3_leaf", {"-addext", "subjectAltName=DNS:old.example.test"},
              {"-startdate", "20200101000000Z", "-enddate", "20200201000000Z"});
        issue("inter", "revoked", "/CN=revoked.example.test", "v3_leaf",
              {"-addext", "subjectAltName=DNS:revoked.example.test"});
        // Carries the same host name as good, so the unknown issuer is what sets it apart.
        issue("other", "stranger", "/CN=server.example.test", "v3_leaf",
              {"-addext", "subjectAltName=DNS:server.example.test"});
        // Revoking marks the entry in inter's index.txt, and -gencrl builds the list from that
        // index, so this order puts the revoked leaf in inter.crl. Nothing is revoked under root,
        // so root.crl lists no certificate.
        run(ca("inter", {"-revoke", path("revoked.pem")}));
        run(ca("inter", {"-gencrl", "-out", path("inter.crl")}));
        run(ca("root", {"-gencrl", "-out", path("root.crl")}));
    }

    // Builds the argument list without running it. -batch stops openssl asking for confirmation,
    // and -notext keeps the readable dump out of the PEM file.
    std::vector<std::string> ca(const std::string& name, const std::vector<std::string>& more) const {
        std::vector<std::string> argv = {"openssl",  "ca",
                                         "-batch",   "-notext",
                                         "-config",  path(name + ".ca/ca.cnf"),
                                         "-cert",    path(name + ".pem"),
                                         "-keyfile", path(name + ".key")};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }

    void makeDatabase(const std::string& name) const {
        const std::string d = path(name + ".ca");
        // Creates <name>.ca and its new directory together, before files are written into them.
        run({"mkdir", "-p", d + "/new"});
        _dir.write(name + ".ca/index.txt", "");
        // Serials are hexadecimal and count up per CA: good gets 2000, wild 2001, and revoked, the
        // sixth leaf from inter, 2005. root2 and other may both start at 3000, since a serial need
        // only be unique within its issuer.
        _dir.write(name + ".ca/serial", name == "root" ? "1000\n" : name == "inter" ? "2000\n" : "3000\n");
        _dir.write(name + ".ca/crlnumber", "01\n");
        // copy_extensions = copy brings the SAN from the request into the certificate; without it
        // the names given by -addext would be lost. The policy makes the organization optional
        // because the leaves have none.
        _dir.write(name + ".ca/ca.cnf",
                   "[ ca ]\ndefault_ca = d\n[ d ]\ndir = " + d +
                       "\ndatabase = $dir/index.txt\nnew_certs_dir = $dir/new\nserial = $dir/serial\n"
                       "crlnumber = $dir/crlnumber\ndefault_md = sha256\ndefault_days = 30\n"
                       "default_crl_days = 30\npolicy = p\nunique_subject = no\ncopy_extensions = copy\n"
                       "[ p ]\ncommonName = supplied\norganizationName = optional\n"
                       "[ v3_ca ]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                       "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid:always\n"
                       "[ v3_leaf ]\nbasicConstraints = CA:FALSE\nkeyUsage = digitalSignature,keyEncipherment\n"
                       "extendedKeyUsage = serverAuth\nsubjectKeyIdentifier = hash\n"
                       "authorityKeyIdentifier = keyid\n");
    }

    void makeRoot(const std::string& name, const std::string& subject) const {
        // -nodes leaves the key unencrypted, so no command stops for a passphrase. The subject key
        // identifier is needed because certificates issued under v3_ca must name their issuer's
        // key.
        run({"openssl",  "req",
             "-x509",    "-newkey",
             "rsa:2048", "-nodes",
             "-keyout",  path(name + ".key"),
             "-out",     path(name + ".pem"),
             "-subj",    subject,
             "-days",    "30",
             "-addext",  "basicConstraints=critical,CA:TRUE",
             "-addext",  "keyUsage=critical,keyCertSign,cRLSign",
             "-addext",  "subjectKeyIdentifier=hash"});
        makeDatabase(name);
    }

    void issue(const std::string& issuer, const std::string& name, const std::string& subject,
               const std::string& extensions, const std::vector<std::string>& request,
               const std::vector<std::string>& dates = {}) const {
        std::vector<std::string> req = {
            "openssl",           "req",  "-newkey",           "rsa:2048", "-nodes", "-keyout",
            path(name + ".key"), "-out", path(name + ".csr"), "-subj",    subject};
        req.insert(req.end(), request.begin(), request.end());
        run(req);
        std::vector<std::string> more = {"-extensions",       extensions, "-in",
                                         path(name + ".csr"), "-out",     path(name + ".pem")};
        // Validity is set by the signer, so the dates go to the ca command and not into the
        // request. Without them default_days applies.
        more.insert(more.end(), dates.begin(), dates.end());
        run(ca(issuer, more));
        // Only a CA certificate needs a database of its own; leaves never sign.
        if (extensions == "v3_ca") makeDatabase(name);
    }

    zyrtest::TempDir _dir;
};

}  // namespace zyrs_test
