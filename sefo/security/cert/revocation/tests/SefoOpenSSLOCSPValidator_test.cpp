// The OCSP validator against real responders on loopback: answers are made by
// `openssl ocsp` (or, for answers openssl will not make, by python's
// cryptography package) from the very request the validator sent.
#include "sefo/security/cert/revocation/SefoOpenSSLOCSPValidator.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/revocation/SefoOCSPValidator.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using sefo::_rt::SefoStdException;
using sefo::security::_pki::SefoOCSPValidator;
using sefo::security::_pki::openssl::SefoOpenSSLOCSPValidator;
using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using sefo::security::cert::SefoCertPathValidatorException;
using sefo::security::cert::SefoCertStore;
using sefo::security::cert::SefoCollectionCertStoreParameters;

// Makes answers from python's cryptography package: "stale" (update times a
// day in the past) or "other" (a good answer about another serial), both
// with the request's nonce and signed by the CA.
const char* const kPythonResponder = R"PY(
import sys, datetime
from cryptography import x509
from cryptography.x509 import ocsp
from cryptography.hazmat.primitives import hashes, serialization
req_path, resp_path, ca_pem, ca_key, leaf_pem, other_pem, mode = sys.argv[1:8]
req = ocsp.load_der_ocsp_request(open(req_path, 'rb').read())
nonce = req.extensions.get_extension_for_class(x509.OCSPNonce).value.nonce
ca = x509.load_pem_x509_certificate(open(ca_pem, 'rb').read())
key = serialization.load_pem_private_key(open(ca_key, 'rb').read(), None)
cert = x509.load_pem_x509_certificate(open(other_pem if mode == 'other' else leaf_pem, 'rb').read())
now = datetime.datetime.utcnow()
this_update, next_update = (now - datetime.timedelta(days=2), now - datetime.timedelta(days=1)) if mode == 'stale' else (now, now + datetime.timedelta(days=1))
b = ocsp.OCSPResponseBuilder().add_response(cert=cert, issuer=ca, algorithm=hashes.SHA1(), cert_status=ocsp.OCSPCertStatus.GOOD, this_update=this_update, next_update=next_update, revocation_time=None, revocation_reason=None)
b = b.responder_id(ocsp.OCSPResponderEncoding.HASH, ca).add_extension(x509.OCSPNonce(nonce), critical=False)
open(resp_path, 'wb').write(b.sign(key, hashes.SHA256()).public_bytes(serialization.Encoding.DER))
)PY";

// What the validator logged: tag and text of every line.
std::mutex logMutex;
// Filled by recordLine() and read by the tests, both under logMutex.
std::vector<std::string> logged;
void recordLine(const char* tag, uint64_t, int32_t, const char* text, bool) {
    std::lock_guard<std::mutex> g(logMutex);
    logged.push_back(std::string(tag) + ": " + text);
}
// The same function sits in all nine slots, so a line is caught whichever slot the logger calls.
const SEFOLogging kRecording = {recordLine, recordLine, recordLine, recordLine, recordLine,
                                recordLine, recordLine, recordLine, recordLine};

// A small HTTP server on 127.0.0.1 that hands each request body to a
// function making the answer body; a null answer keeps the connection open
// without replying.
class LoopbackResponder {
public:
    using Answer = std::function<std::unique_ptr<std::string>(const std::string& body)>;

    // The address leaves the port at 0, so the kernel picks a free one and getsockname() reads it
    // back. The socket already listens when the constructor returns, so a client may connect at
    // once. The thread starts last because it uses _fd.
    explicit LoopbackResponder(Answer answer) : _answer(std::move(answer)) {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(_fd, 8) != 0 ||
            getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "cannot listen on loopback";
        _port = ntohs(a.sin_port);
        _thread = std::thread([this] { _serve(); });
    }
    // The join has to come before the closes: until then the server thread still polls _fd and may
    // add to _held. It also waits for a request that is being handled.
    ~LoopbackResponder() {
        _stop = true;
        _thread.join();
        for (int c : _held) close(c);
        close(_fd);
    }
    int port() const { return _port; }
    // Counted on accept, before anything is read, so 0 proves that nobody even connected.
    int connections() const { return _connections; }
    std::string lastHeaders() {
        std::lock_guard<std::mutex> g(_mutex);
        return _headers;
    }

private:
    // Polls in steps of 50 ms so that _stop is noticed without a connection arriving. Connections
    // are handled one after another on this thread, which is also where the answer function runs.
    void _serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++_connections;
            _handle(c);
        }
    }
    // Reads with a bounded wait; false when nothing more arrives.
    bool _read(int c, std::string& in) {
        pollfd p{c, POLLIN, 0};
        // The 3 seconds apply to each chunk, not to the whole request.
        if (poll(&p, 1, 3000) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(c, buf, sizeof buf);
        // End of stream and a read error are treated alike: the request will not be completed.
        if (n <= 0) return false;
        in.append(buf, static_cast<size_t>(n));
        return true;
    }
    void _handle(int c) {
        std::string in;
        size_t end;
        // One read may bring body bytes along with the headers. They stay in the same buffer, and
        // the body starts 4 bytes after end, behind the blank line.
        while ((end = in.find("\r\n\r\n")) == std::string::npos)
            if (!_read(c, in)) return (void)close(c);
        std::string headers = in.substr(0, end);
        size_t length = 0;
        std::string lower = headers;
        // Header names are case-insensitive, so the search runs on a lower-case copy; the original
        // spelling is kept for lastHeaders().
        for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        const size_t at = lower.find("content-length:");
        // 15 is the length of "content-length:"; stoul skips the space after it and stops at the
        // line's end. Without the header, length stays 0 and the body is taken as empty.
        if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
        // With 120 bytes of headers and a length of 80, reading goes on until 120 + 4 + 80 = 204
        // bytes are there.
        while (in.size() < end + 4 + length)
            if (!_read(c, in)) return (void)close(c);
        {
            // Stored before the answer is made, so a client that has its reply is certain to find
            // its own headers in lastHeaders().
            std::lock_guard<std::mutex> g(_mutex);
            _headers = headers;
        }
        std::unique_ptr<std::string> body = _answer(in.substr(end + 4, length));
        if (body == nullptr) {
            // Closing here would give the client an end of stream, which is a different failure
            // from silence. The destructor closes the connection instead.
            _held.push_back(c);
            return;
        }
        std::string out = "HTTP/1.0 200 OK\r\nContent-Type: application/ocsp-response\r\nContent-Length: " +
                          std::to_string(body->size()) + "\r\n\r\n" + *body;
        (void)!write(c, out.data(), out.size());
        close(c);
    }

    Answer _answer;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    // Needs no lock: only the server thread touches it until the destructor has joined that
    // thread.
    std::vector<int> _held;
    // Guards _headers, which the server thread writes while a test may read it.
    std::mutex _mutex;
    std::string _headers;
    // Declared after the other members, so they are all initialised before the thread can use
    // them.
    std::thread _thread;
};

// Builds small certificate hierarchies with the openssl program, issues leaves that name loopback
// responders, and supplies the answer functions for those responders. The CAs and responder
// certificates are made once per suite in a shared directory; each test gets a fresh store holding
// only the CA. A test usually starts its responder first, because the leaf must name the port, and
// then verifies the leaf.
class OCSPValidatorTest : public ::testing::Test {
public:
    // Null outside a suite and also when openssl is missing, which SetUp() takes as the sign to
    // skip. A derived fixture runs the suite set-up again and so gets its own directory and keys.
    static inline zyrtest::TempDir* dir = nullptr;

    static std::string path(const std::string& n) { return dir->file(n); }
    // A failed ASSERT leaves only this function: the test is marked as failed, but the caller
    // carries on with its next command.
    static void run(const std::vector<std::string>& argv) {
        auto r = zyrtest::runCommand(argv);
        ASSERT_EQ(r.status, 0) << argv[0] << " " << argv[1] << ": " << r.err;
    }
    // The key is written without a passphrase, as the Python script loads it with none.
    static void key(const std::string& name) {
        run({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out",
             path(name + ".key")});
    }
    // digitalSignature is included because the tests also let CA certificates sign OCSP answers
    // directly.
    static void selfSigned(const std::string& name, const std::string& cn) {
        key(name);
        run({"openssl", "req", "-x509", "-new", "-key", path(name + ".key"), "-subj", "/CN=" + cn, "-days", "30",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=keyCertSign,cRLSign,digitalSignature",
             "-out", path(name + ".pem")});
    }
    // A certificate issued by the CA with the given extension lines.
    static void issue(const std::string& name, const std::string& cn, const std::string& ca, const std::string& serial,
                      const std::string& extensions) {
        // Each step feeds the next: key, signing request, extension file, certificate. The "[e]"
        // heading is the section that "-extensions e" selects. The PEM form serves the
        // command-line tools and the DER form is what the certificate class is given.
        key(name);
        run({"openssl", "req", "-new", "-key", path(name + ".key"), "-subj", "/CN=" + cn, "-out", path(name + ".csr")});
        dir->write(name + ".ext", "[e]\n" + extensions + "\n");
        run({"openssl", "x509", "-req", "-in", path(name + ".csr"), "-CA", path(ca + ".pem"), "-CAkey",
             path(ca + ".key"), "-set_serial", serial, "-days", "30", "-extfile", path(name + ".ext"), "-extensions",
             "e", "-out", path(name + ".pem")});
        run({"openssl", "x509", "-in", path(name + ".pem"), "-outform", "DER", "-out", path(name + ".der")});
    }

    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) return;
        dir = new zyrtest::TempDir();
        selfSigned("ca", "OCSP Test CA");
        selfSigned("rogue", "Rogue CA");
        // The three signers differ in one respect each: "resp" has the OCSP signing usage from the
        // right CA, "plain" comes from that CA without the usage, and "rogueresp" has the usage
        // but from a different CA.
        issue("resp", "Responder", "ca", "0x50", "extendedKeyUsage=OCSPSigning");
        issue("plain", "Not a responder", "ca", "0x51", "keyUsage=digitalSignature");
        issue("rogueresp", "Rogue responder", "rogue", "0x52", "extendedKeyUsage=OCSPSigning");
        issue("sub", "Sub CA", "ca", "0x60",
              "basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign,digitalSignature");
        run({"openssl", "x509", "-in", path("sub.pem"), "-outform", "DER", "-out", path("sub.der")});
        // selfSigned() writes only PEM, and SetUp() needs the CA as DER.
        run({"openssl", "x509", "-in", path("ca.pem"), "-outform", "DER", "-out", path("ca.der")});
        // 1001 good, 1002 revoked; any other serial is unknown to the responder.
        dir->write("index.txt",
                   "V\t301231235959Z\t\t1001\tunknown\t/CN=good\n"
                   "R\t301231235959Z\t260101000000Z,keyCompromise\t1002\tunknown\t/CN=revoked\n");
        // Lists as revoked the same serial that index.txt calls good, so two responders can
        // contradict each other about a single leaf.
        dir->write("index-revoked.txt", "R\t301231235959Z\t260101000000Z\t1001\tunknown\t/CN=good\n");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        if (dir == nullptr) GTEST_SKIP() << "openssl is missing";
        std::string der = zyrtest::readFile(path("ca.der"));
        caCert.reset(SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
        // The CA is the only certificate in the store, so it is the only issuer that a validator
        // built on this store can find there.
        std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
        p->addCertificate(*caCert);
        store.reset(SefoCertStore::createInstance("Collection", *p));
    }

    // A leaf of the CA whose responders are the given URLs.
    std::unique_ptr<SefoOpenSSLX509Certificate> leaf(const std::string& serial, const std::vector<std::string>& urls,
                                                     const std::string& issuer = "ca") {
        // Two URLs a and b give "authorityInfoAccess=OCSP;URI:a,OCSP;URI:b". With an empty list
        // the extension is left out altogether.
        std::string ext = "basicConstraints=CA:FALSE";
        if (!urls.empty()) {
            ext += "\nauthorityInfoAccess=";
            for (size_t i = 0; i < urls.size(); ++i) ext += (i ? "," : "") + std::string("OCSP;URI:") + urls[i];
        }
        // Tests issue the same serial repeatedly; the counter keeps the file names apart, so an
        // earlier leaf's files are not overwritten.
        const std::string name = "leaf" + serial + std::to_string(++counter);
        // The serial is read as hexadecimal, like the serials in the index files, so "1001" here
        // matches the entry 1001 there.
        issue(name, "Leaf " + serial, issuer, "0x" + serial, ext);
        std::string der = zyrtest::readFile(path(name + ".der"));
        // Remembered for python(), whose answers need the leaf's PEM file.
        leafName = name;
        return std::unique_ptr<SefoOpenSSLX509Certificate>(
            SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
    }
    // The scheme can be changed while the port stays that of the plain HTTP listener, which lets a
    // test offer an https URL and see whether anyone connects.
    static std::string url(const LoopbackResponder& r, const std::string& scheme = "http") {
        return scheme + "://127.0.0.1:" + std::to_string(r.port()) + "/ocsp";
    }

    // Answers made by `openssl ocsp` for the received request, signed by the
    // given signer.
    static LoopbackResponder::Answer openssl(const std::string& signer, const std::string& index = "index.txt",
                                             const std::string& ca = "ca") {
        // Captured by value, because the function runs later on the responder's thread, when the
        // arguments of this call are gone.
        return [signer, index, ca](const std::string& body) {
            // A directory per request keeps the files of one exchange away from those of another.
            zyrtest::TempDir t;
            t.write("req.der", body);
            std::vector<std::string> argv = {"openssl",  "ocsp",
                                             "-index",   path(index),
                                             "-CA",      path(ca + ".pem"),
                                             "-rsigner", path(signer + ".pem"),
                                             "-rkey",    path(signer + ".key"),
                                             "-reqin",   t.file("req.der"),
                                             "-respout", t.file("resp.der"),
                                             "-ndays",   "1"};
            auto r = zyrtest::runCommand(argv);
            EXPECT_EQ(r.status, 0) << r.err;
            return std::make_unique<std::string>(zyrtest::readFile(t.file("resp.der")));
        };
    }
    // The answer speaks of the leaf issued last, or of the named certificate.
    LoopbackResponder::Answer python(const std::string& mode, const std::string& other = "") {
        // leafName is read when the request arrives, not when this function is made. The responder
        // can therefore be started before the leaf exists, but the leaf under test must be the
        // last one issued. As this is captured, the responder must not outlive the fixture.
        return [this, mode, other](const std::string& body) {
            zyrtest::TempDir t;
            t.write("req.der", body);
            const std::string leafPem = path(leafName + ".pem");
            const std::string otherPem = other.empty() ? leafPem : path(other + ".pem");
            // The script treats only "stale" and "other" specially; any other mode yields a
            // current answer about the leaf itself.
            auto r = zyrtest::runCommand({"python3", "-c", kPythonResponder, t.file("req.der"), t.file("resp.der"),
                                          path("ca.pem"), path("ca.key"), leafPem, otherPem, mode});
            EXPECT_EQ(r.status, 0) << r.err;
            // When the script fails, the answer file may not exist, so an empty body is sent; the
            // expectation above has already failed the test.
            return std::make_unique<std::string>(r.status == 0 ? zyrtest::readFile(t.file("resp.der")) : "");
        };
    }
    static LoopbackResponder::Answer fixed(const std::string& bytes) {
        return [bytes](const std::string&) { return std::make_unique<std::string>(bytes); };
    }

    // Answers made by Python take their time on a busy machine: the tests of
    // what is accepted or refused must not turn into tests of the time-out.
    std::unique_ptr<SefoOCSPValidator> validator() {
        // Borrows the fixture's store, so the validator must not be used after the fixture is
        // gone.
        auto v = std::make_unique<SefoOpenSSLOCSPValidator>(store.get());
        v->setTimeout(std::chrono::seconds(60));
        return v;
    }
    // Passes only if verify() throws a path validation exception with this reason and this text
    // somewhere in its message. An exception of another type is not caught here and fails the
    // test.
    void expectReason(const SefoOCSPValidator& v, const SefoOpenSSLX509Certificate& c, int reason,
                      const char* message) {
        try {
            v.verify(c);
            ADD_FAILURE() << "accepted";
        } catch (const SefoCertPathValidatorException& e) {
            EXPECT_EQ(e.getReason(), reason);
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }

    static inline int counter = 0;
    std::string leafName;
    std::unique_ptr<SefoOpenSSLX509Certificate> caCert;
    std::unique_ptr<SefoCertStore> store;
};

TEST_F(OCSPValidatorTest, GoodRevokedAndUnknownAnswers) {
    // Both permitted kinds of signer are tried: a responder delegated by the issuer, and the
    // issuer itself.
    for (const std::string signer : {"resp", "ca"}) {
        LoopbackResponder r(openssl(signer));
        auto v = validator();
        auto good = leaf("1001", {url(r)});
        EXPECT_NO_THROW(v->verify(*good)) << signer;
        EXPECT_NE(r.lastHeaders().find("POST /ocsp HTTP/1."), std::string::npos) << r.lastHeaders();
        // The "\r" straight after the address shows that the Host header carries no port, although
        // the responder listens on one chosen by the kernel.
        EXPECT_NE(r.lastHeaders().find("Host: 127.0.0.1\r"), std::string::npos) << r.lastHeaders();
        expectReason(*v, *leaf("1002", {url(r)}), SefoCertPathValidatorException::CERTIFICATE_REVOKED,
                     "A certificate is in revoked status on OCSP.");
        // 1003 is in neither line of the index, so the responder answers "unknown". That is
        // refused as well, but with a different reason from a revocation.
        expectReason(*v, *leaf("1003", {url(r)}), SefoCertPathValidatorException::OTHER_FAILURE,
                     "A certificate is in unknown status on OCSP.");
    }
}

TEST_F(OCSPValidatorTest, IntermediateIssuerIsTrustedForItsOwnAnswers) {
    // The issuer found in the store is an intermediate CA: its answers count
    // without the root, and the root's answers about its leaves do not.
    std::string der = zyrtest::readFile(path("sub.der"));
    std::unique_ptr<SefoOpenSSLX509Certificate> sub(SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
    std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
    // Only the intermediate goes in, so the validator has no root to chain it to.
    p->addCertificate(*sub);
    std::unique_ptr<SefoCertStore> subStore(SefoCertStore::createInstance("Collection", *p));
    std::unique_ptr<SefoOCSPValidator> v(SefoOCSPValidator::createInstance(subStore.get()));
    // A revoked answer is used on purpose: the specific reason proves that the answer was accepted
    // and read, whereas a call that merely does not throw could also mean that nothing was asked.
    LoopbackResponder subResponder(openssl("sub", "index-revoked.txt", "sub"));
    expectReason(*v, *leaf("1001", {url(subResponder)}, "sub"), SefoCertPathValidatorException::CERTIFICATE_REVOKED,
                 "A certificate is in revoked status on OCSP.");
    // The root issued the intermediate but not this leaf, so it is neither the leaf's issuer nor a
    // responder which that issuer delegated.
    LoopbackResponder rootResponder(openssl("ca", "index-revoked.txt", "sub"));
    EXPECT_THROW(v->verify(*leaf("1001", {url(rootResponder)}, "sub")), SefoStdException);
    // The single connection shows that the answer was fetched and then refused, not that the
    // responder was passed over.
    EXPECT_EQ(rootResponder.connections(), 1);
}

TEST_F(OCSPValidatorTest, EveryResponderIsAskedAndAnyRefusalWins) {
    LoopbackResponder good(openssl("resp"));
    LoopbackResponder alsoGood(openssl("ca"));
    LoopbackResponder revoked(openssl("resp", "index-revoked.txt"));
    auto v = validator();
    // One connection to each responder shows that a first good answer does not end the round.
    EXPECT_NO_THROW(v->verify(*leaf("1001", {url(good), url(alsoGood)})));
    EXPECT_EQ(good.connections(), 1);
    EXPECT_EQ(alsoGood.connections(), 1);
    // The good responder is named first, so this fails if its answer could hide the revocation
    // reported by the second.
    expectReason(*v, *leaf("1001", {url(good), url(revoked)}), SefoCertPathValidatorException::CERTIFICATE_REVOKED,
                 "A certificate is in revoked status on OCSP.");
    EXPECT_EQ(revoked.connections(), 1);
}

// Each answer is refused as an exchange failure, and "Internal error." is logged.
struct UntrustedCase {
    // Shown with a failing expectation, since the test's own parameter is only a number.
    const char* what;
    // Takes the fixture because python() needs its leafName; the cases built on openssl() and
    // fixed() ignore it.
    std::function<LoopbackResponder::Answer(OCSPValidatorTest&)> answer;
};
// In the last two cases the nonce and the CA's signature are right, so just one property is wrong.
// The stale answer ended a day ago, 86400 seconds against the 300 of leeway. The other one speaks
// of the "resp" certificate, which has the same issuer but a different serial.
const UntrustedCase kUntrusted[] = {
    {"signed by another CA's responder", [](OCSPValidatorTest&) { return OCSPValidatorTest::openssl("rogueresp"); }},
    {"signed by a CA certificate not meant for OCSP",
     [](OCSPValidatorTest&) { return OCSPValidatorTest::openssl("plain"); }},
    {"unsuccessful status (try later)",
     [](OCSPValidatorTest&) { return OCSPValidatorTest::fixed(std::string("\x30\x03\x0a\x01\x03", 5)); }},
    {"not an OCSP answer", [](OCSPValidatorTest&) { return OCSPValidatorTest::fixed("hello"); }},
    {"stale update times", [](OCSPValidatorTest& t) { return t.python("stale"); }},
    {"about another certificate", [](OCSPValidatorTest& t) { return t.python("other", "resp"); }},
};

// The parameter is an index into kUntrusted.
class UntrustedAnswerTest : public OCSPValidatorTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(UntrustedAnswerTest, IsRefused) {
    const UntrustedCase& c = kUntrusted[GetParam()];
    auto v = validator();
    // Started before the leaf is issued, because the leaf's URL contains the port.
    LoopbackResponder r(c.answer(*this));
    auto cert = leaf("1001", {url(r)});
    {
        // Drops lines left by an earlier case. The block ends the lock before verify() runs:
        // recordLine() takes the same mutex, and holding it here would deadlock.
        std::lock_guard<std::mutex> g(logMutex);
        logged.clear();
    }
    SEFOLogSetCallbackLogging(&kRecording);
    EXPECT_THROW(v->verify(*cert), SefoStdException) << c.what;
    // Recording stops before the lines are examined. This is reached even if verify() throws the
    // wrong type, as EXPECT_THROW catches that and only notes a failure.
    SEFOLogSetCallbackLogging(nullptr);
    EXPECT_EQ(r.connections(), 1) << c.what;
    std::lock_guard<std::mutex> g(logMutex);
    // Compares the whole list, so a second line or a line with another tag fails the test too.
    EXPECT_EQ(logged,
              std::vector<std::string>{"sefo::security::_pki::openssl::SefoOpenSSLOCSPValidator: Internal error."})
        << c.what;
}

// The end of the range is exclusive: six entries give the indices 0 to 5, and a new entry in the
// table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Answers, UntrustedAnswerTest,
                         ::testing::Range<size_t>(0, sizeof kUntrusted / sizeof kUntrusted[0]));

TEST_F(OCSPValidatorTest, PythonAnswersAreAcceptedWhenSound) {
    // The control for the python-made refusals above.
    LoopbackResponder fresh(python("fresh"));
    // The leaf is issued while the argument is evaluated, before verify() sends anything, so the
    // script finds the right leafName.
    EXPECT_NO_THROW(validator()->verify(*leaf("1001", {url(fresh)})));
}

TEST_F(OCSPValidatorTest, ReplayedAnswersWithoutOurNonceAreRefused) {
    // An answer made for another request (its own nonce, or none) is what a
    // replaying attacker would send.
    auto sample = leaf("1001", {"http://127.0.0.1:1/"});
    // The first round makes a request with openssl's default nonce, the second one without any
    // nonce.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"-no_nonce"}}) {
        std::vector<std::string> argv = {
            "openssl", "ocsp", "-issuer", path("ca.pem"), "-cert", path(leafName + ".pem"), "-reqout", path("old.req")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        run(argv);
        // The answer function is called directly here, with no server involved, so the answer
        // exists before the validator has sent its request.
        std::string oldAnswer = *openssl("resp")(zyrtest::readFile(path("old.req")));
        LoopbackResponder r(fixed(oldAnswer));
        // The new leaf has the same issuer and serial as the sample, and the old answer is good,
        // current and properly signed. Only the nonce can make it fail.
        EXPECT_THROW(validator()->verify(*leaf("1001", {url(r)})), SefoStdException);
        EXPECT_EQ(r.connections(), 1);
    }
}

TEST_F(OCSPValidatorTest, SilentResponderTimesOut) {
    // A null body makes the responder accept the connection and then stay silent.
    LoopbackResponder r([](const std::string&) { return std::unique_ptr<std::string>(); });
    // Built by hand because validator() sets 60 seconds.
    auto v = std::make_unique<SefoOpenSSLOCSPValidator>(store.get());
    v->setTimeout(std::chrono::milliseconds(300));
    // Issued before the clock starts, so the time the openssl commands take is not measured.
    auto cert = leaf("1001", {url(r)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(v->verify(*cert), SefoStdException);
    // The 300 ms set, where a time-out not applied would wait the default
    // 10 s or for ever; a loaded machine adds milliseconds to the 300.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(r.connections(), 1);
}

TEST_F(OCSPValidatorTest, CertificatesThatCannotBeAskedPass) {
    LoopbackResponder r(openssl("resp"));
    // The responder would report this serial as revoked, so verify() can only pass if it was never
    // asked.
    auto revoked = leaf("1002", {url(r)});
    // No store, or a store without the issuer: nothing is asked.
    std::unique_ptr<SefoOCSPValidator> none(SefoOCSPValidator::createInstance(nullptr));
    EXPECT_NO_THROW(none->verify(*revoked));
    std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
    std::unique_ptr<SefoCertStore> empty(SefoCertStore::createInstance("Collection", *p));
    std::unique_ptr<SefoOCSPValidator> other(SefoOCSPValidator::createInstance(empty.get()));
    EXPECT_NO_THROW(other->verify(*revoked));
    // No responder named.
    EXPECT_NO_THROW(validator()->verify(*leaf("1002", {})));
    // Covers all the calls above: neither the missing store nor the store without the issuer led
    // to a connection.
    EXPECT_EQ(r.connections(), 0);
}

TEST_F(OCSPValidatorTest, SecureResponderURLIsNotSpokenToInClearText) {
    LoopbackResponder r(openssl("resp"));
    // A responder that is named but cannot be used is a failure, unlike a certificate naming none,
    // which passes.
    EXPECT_THROW(validator()->verify(*leaf("1001", {url(r, "https")})), SefoStdException);
    // The listener is up and the port is right, so 0 means that no connection was attempted, not
    // that one failed.
    EXPECT_EQ(r.connections(), 0);
}

}  // namespace
