/*
 * Asks the OCSP responders named in a certificate for its status over plain HTTP and throws when
 * an answer is missing, unacceptable or negative. The verify method decodes the certificate, looks
 * up its issuer in the borrowed store and builds one request, which askResponder then sends to
 * each listed URL. An answer has to pass the response status, the nonce, the signature and the
 * validity times before its verdict is read. With no issuer or no OCSP URL, verify returns before
 * it builds a request. Owning pointers with small deleters hold the OpenSSL objects, so a throw at
 * any stage releases them.
 */
#include "sefo/security/cert/revocation/SefoOpenSSLOCSPValidator.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/http.h>
#include <openssl/ocsp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>

#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"

namespace sefo::security::_pki::openssl {

namespace {

using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoRuntimeException;
using sefo::_rt::SefoStdException;
using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertPathValidatorException;
using sefo::security::cert::SefoCertStore;
using sefo::security::cert::SefoX509Certificate;
using sefo::security::cert::SefoX509CertSelector;
using Clock = std::chrono::steady_clock;

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLOCSPValidator";
// No certificate we accept is larger than this.
constexpr uint64_t MAX_CERTIFICATE_LENGTH = 1024 * 1024;

// These deleters let unique_ptr release each OpenSSL type with its own function, which matters
// because most steps below can leave by an exception.
struct X509Free {
    void operator()(X509* p) const noexcept { X509_free(p); }
};
struct RequestFree {
    void operator()(OCSP_REQUEST* p) const noexcept { OCSP_REQUEST_free(p); }
};
struct ResponseFree {
    void operator()(OCSP_RESPONSE* p) const noexcept { OCSP_RESPONSE_free(p); }
};
struct BasicFree {
    void operator()(OCSP_BASICRESP* p) const noexcept { OCSP_BASICRESP_free(p); }
};
// Frees the whole BIO chain, not just its first element.
struct BioFree {
    void operator()(BIO* p) const noexcept { BIO_free_all(p); }
};
struct HttpFree {
    void operator()(OSSL_HTTP_REQ_CTX* p) const noexcept { OSSL_HTTP_REQ_CTX_free(p); }
};
struct StoreFree {
    void operator()(X509_STORE* p) const noexcept { X509_STORE_free(p); }
};
// Frees the stack but not the certificates in it, since the issuer pushed onto it belongs to the
// caller.
struct StackFree {
    void operator()(STACK_OF(X509) * p) const noexcept { sk_X509_free(p); }
};
// Frees the strings together with their stack, as the list returned by X509_get1_ocsp requires.
struct UrlsFree {
    void operator()(STACK_OF(OPENSSL_STRING) * p) const noexcept { X509_email_free(p); }
};
struct StrFree {
    void operator()(char* p) const noexcept { OPENSSL_free(p); }
};

using X509Ptr = std::unique_ptr<X509, X509Free>;

// The certificate's encoding decoded by OpenSSL.
X509Ptr toOpenSSL(const SefoCertificate& certificate) {
    uint64_t length = 0;
    try {
        // The probe is expected to throw with the required size. A normal return leaves no size to
        // work with and is itself turned into an exception.
        certificate.getEncoded(nullptr, 0);
        throw SefoRuntimeException(CLAZZ, __LINE__);
    } catch (const SefoInsufficientBufferException& e) {
        length = e.getRequired();
    }
    // The length is checked before anything is allocated: 1048576 bytes are still accepted, while
    // 0 and 1048577 are refused.
    if (length == 0 || length > MAX_CERTIFICATE_LENGTH) throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    std::vector<unsigned char> der;
    try {
        der.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    const size_t got = certificate.getEncoded(der.data(), der.size());
    // d2i_X509 advances the pointer it is given, so it gets this separate one and not the vector's
    // own.
    const unsigned char* p = der.data();
    // Takes the smaller of the returned length and the buffer size, so the decoder cannot read
    // past the buffer even if getEncoded reports more than it was offered.
    X509* x = d2i_X509(nullptr, &p, static_cast<long>(got < der.size() ? got : der.size()));
    if (x == nullptr) throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return X509Ptr(x);
}

// The issuer of the certificate from the store, or null when there is none.
X509Ptr findIssuer(const SefoCertificate& certificate, const SefoCertStore* store) {
    // The type is compared without regard to case. As the type is only a string, the cast below
    // must also confirm the class before the issuer name can be read.
    if (store == nullptr || strcasecmp(certificate.getType().c_str(), "X.509") != 0) return nullptr;
    const auto* x509 = dynamic_cast<const SefoX509Certificate*>(&certificate);
    if (x509 == nullptr) return nullptr;
    SefoX509CertSelector selector;
    selector.setSubject(x509->getIssuerX500Principal());
    if (store->getNumberOfCertificates(selector) == 0) return nullptr;
    // The selector compares by subject name, and the first match is taken even if the store holds
    // several certificates with that name.
    return toOpenSSL(store->getCertificate(selector, 0));
}

// Empties OpenSSL's error queue so that stale entries do not confuse later calls on this thread.
// Callers pass their own line, which is how the log tells the many failures apart; since this does
// not return, they can use their checked pointers straight afterwards.
[[noreturn]] void ocspInternalError(int line) {
    ERR_clear_error();
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw SefoStdException(CLAZZ, line);
}

// Waits until the BIO can go on in the direction it last asked for; false when
// the deadline passes first.
bool waitFor(BIO* bio, Clock::time_point deadline) {
    int fd = -1;
    if (BIO_get_fd(bio, &fd) <= 0 || fd < 0) return false;
    pollfd p{};
    p.fd = fd;
    // The retry flags left by the last BIO call choose the direction. If neither is set, events
    // stays 0 and the loop pauses for a millisecond instead of waiting on the socket.
    if (BIO_should_write(bio))
        p.events = POLLOUT;
    else if (BIO_should_read(bio))
        p.events = POLLIN;
    for (;;) {
        // Recomputed on each pass, so a poll interrupted by a signal continues with the time that
        // is left and not with a full new wait. The cast drops fractions, so less than a
        // millisecond counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // The socket asked for nothing: the exchange only moved between its
        // own stages, so poll again after a short pause.
        if (p.events == 0) return poll(nullptr, 0, 1) >= 0 || errno == EINTR;
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// One responder's answer on the request; throws when it refuses the
// certificate or cannot be trusted.
void askResponder(const char* url, OCSP_REQUEST* request, OCSP_CERTID* id, X509* issuer,
                  std::chrono::milliseconds timeout) {
    // The URL parser allocates these strings; the unique_ptrs below take them over directly after
    // the call, before any check can throw.
    char* rawHost = nullptr;
    char* rawPort = nullptr;
    char* rawPath = nullptr;
    int secure = 0;
    if (OSSL_HTTP_parse_url(url, &secure, nullptr, &rawHost, &rawPort, nullptr, &rawPath, nullptr, nullptr) != 1)
        ocspInternalError(__LINE__);
    std::unique_ptr<char, StrFree> host(rawHost), port(rawPort), path(rawPath);
    // Only plain HTTP is spoken; a secure URL is not downgraded to clear text.
    if (secure != 0 || host == nullptr || port == nullptr || path == nullptr) ocspInternalError(__LINE__);

    // One deadline covers the waits of both connecting and exchanging. With a timeout of 10
    // seconds, a connection that took 4 leaves 6 for the request and its answer.
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_ptr<BIO, BioFree> connection(BIO_new_connect(host.get()));
    // Non-blocking mode has to be set before connecting, because a blocking connect would not come
    // back to waitFor and its deadline.
    if (connection == nullptr || BIO_set_conn_port(connection.get(), port.get()) != 1 ||
        BIO_set_nbio(connection.get(), 1) != 1)
        ocspInternalError(__LINE__);
    for (;;) {
        const int r = BIO_do_connect(connection.get());
        if (r > 0) break;
        if (!BIO_should_retry(connection.get()) || !waitFor(connection.get(), deadline)) ocspInternalError(__LINE__);
    }

    // Created without a request, so that the Host header can be added before set1_req completes
    // the message with its body. The context does not own the connection, and being declared later
    // it is destroyed first.
    std::unique_ptr<OSSL_HTTP_REQ_CTX, HttpFree> http(OCSP_sendreq_new(connection.get(), path.get(), nullptr, -1));
    if (http == nullptr || OSSL_HTTP_REQ_CTX_add1_header(http.get(), "Host", host.get()) != 1 ||
        OSSL_HTTP_REQ_CTX_set1_req(http.get(), "application/ocsp-request", ASN1_ITEM_rptr(OCSP_REQUEST),
                                   reinterpret_cast<const ASN1_VALUE*>(request)) != 1)
        ocspInternalError(__LINE__);

    OCSP_RESPONSE* rawResponse = nullptr;
    for (;;) {
        // Returns 1 when a whole response has been decoded, -1 when it must be called again, and 0
        // on an error; only -1 leads to another wait.
        const int r = OSSL_HTTP_REQ_CTX_nbio_d2i(http.get(), reinterpret_cast<ASN1_VALUE**>(&rawResponse),
                                                 ASN1_ITEM_rptr(OCSP_RESPONSE));
        if (r == 1) break;
        if (r != -1 || !waitFor(connection.get(), deadline)) ocspInternalError(__LINE__);
    }
    std::unique_ptr<OCSP_RESPONSE, ResponseFree> response(rawResponse);
    // This status says that the responder processed the request, not that the certificate is good.
    // An answer such as tryLater stops here.
    if (response == nullptr || OCSP_response_status(response.get()) != OCSP_RESPONSE_STATUS_SUCCESSFUL)
        ocspInternalError(__LINE__);
    std::unique_ptr<OCSP_BASICRESP, BasicFree> basic(OCSP_response_get1_basic(response.get()));
    if (basic == nullptr) ocspInternalError(__LINE__);

    // The answer must echo our nonce, so an old answer cannot be replayed.
    if (OCSP_check_nonce(request, basic.get()) != 1) ocspInternalError(__LINE__);

    // Signed by the issuer, or by a responder certificate the issuer signed
    // for OCSP signing; the issuer is the only trust anchor.
    std::unique_ptr<STACK_OF(X509), StackFree> offered(sk_X509_new_null());
    std::unique_ptr<X509_STORE, StoreFree> trusted(X509_STORE_new());
    // The store takes its own reference to the issuer, while the stack just borrows the pointer.
    // The partial chain flag lets an issuer that is itself an intermediate certificate end the
    // chain.
    if (offered == nullptr || trusted == nullptr || sk_X509_push(offered.get(), issuer) <= 0 ||
        X509_STORE_add_cert(trusted.get(), issuer) != 1 ||
        X509_STORE_set_flags(trusted.get(), X509_V_FLAG_PARTIAL_CHAIN) != 1)
        ocspInternalError(__LINE__);
    if (OCSP_basic_verify(basic.get(), offered.get(), trusted.get(), 0) != 1) ocspInternalError(__LINE__);

    // The answer must speak of the certificate asked about and be current.
    int status = -1;
    int reason = -1;
    ASN1_GENERALIZEDTIME* revokedAt = nullptr;
    ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
    ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
    // The lookup fails when no entry matches our id. The leeway allows for clocks that differ
    // slightly, and -1 sets no limit of its own on the age of thisUpdate.
    if (OCSP_resp_find_status(basic.get(), id, &status, &reason, &revokedAt, &thisUpdate, &nextUpdate) != 1 ||
        OCSP_check_validity(thisUpdate, nextUpdate, SefoOpenSSLOCSPValidator::VALIDITY_LEEWAY_SECONDS, -1) != 1)
        ocspInternalError(__LINE__);

    // The verdict covers every entry in the answer, not just the one found above: with two
    // entries, good and then revoked, the second one throws whichever certificate it names.
    const int count = OCSP_resp_count(basic.get());
    for (int i = 0; i < count; ++i) {
        OCSP_SINGLERESP* single = OCSP_resp_get0(basic.get(), i);
        if (single == nullptr) continue;
        const int s = OCSP_single_get0_status(single, nullptr, nullptr, nullptr, nullptr);
        if (s == V_OCSP_CERTSTATUS_UNKNOWN)
            throw SefoCertPathValidatorException(CLAZZ, __LINE__, "A certificate is in unknown status on OCSP.",
                                                 nullptr, SefoCertPathValidatorException::OTHER_FAILURE);
        // Revoked and unknown carry different reason codes, so a caller can tell a definite
        // revocation from a responder that does not know the certificate.
        if (s == V_OCSP_CERTSTATUS_REVOKED)
            throw SefoCertPathValidatorException(CLAZZ, __LINE__, "A certificate is in revoked status on OCSP.",
                                                 nullptr, SefoCertPathValidatorException::CERTIFICATE_REVOKED);
    }
}

}  // namespace

// Turns a failed allocation into the library's own exception type; the caller owns the returned
// object.
SefoOpenSSLOCSPValidator* SefoOpenSSLOCSPValidator::createInstance(sefo::security::cert::SefoCertStore* store) {
    try {
        return new SefoOpenSSLOCSPValidator(store);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoOpenSSLOCSPValidator::SefoOpenSSLOCSPValidator(sefo::security::cert::SefoCertStore* store) noexcept
    : SefoOCSPValidator(store) {}

SefoOpenSSLOCSPValidator::~SefoOpenSSLOCSPValidator() = default;

// Returns normally when no responder had to be asked or when each one asked gave an acceptable
// answer. The order is fixed by the data: the id needs both certificates, and the request needs
// the id and the nonce before it is sent.
void SefoOpenSSLOCSPValidator::verify(const sefo::security::cert::SefoCertificate& certificate) const {
    X509Ptr subject = toOpenSSL(certificate);
    X509Ptr issuer = findIssuer(certificate, getCertStore());
    if (issuer == nullptr) return;

    std::unique_ptr<STACK_OF(OPENSSL_STRING), UrlsFree> urls(X509_get1_ocsp(subject.get()));
    if (urls == nullptr) return;

    std::unique_ptr<OCSP_REQUEST, RequestFree> request(OCSP_REQUEST_new());
    if (request == nullptr) throw SefoStdException(CLAZZ, __LINE__);
    // The id identifies the certificate by its serial number and by hashes of the issuer's name
    // and key, which is why the issuer is needed. A null digest selects OpenSSL's default, SHA-1.
    OCSP_CERTID* id = OCSP_cert_to_id(nullptr, subject.get(), issuer.get());
    if (id == nullptr) throw SefoStdException(CLAZZ, __LINE__);
    // On success the request owns the id, so it is freed by hand only on failure. The plain
    // pointer stays valid for the lookups below as long as the request lives.
    if (OCSP_request_add0_id(request.get(), id) == nullptr) {
        OCSP_CERTID_free(id);
        throw SefoStdException(CLAZZ, __LINE__);
    }
    // A null value with length -1 makes OpenSSL generate a random nonce of its default length. It
    // is set once, so the responders asked in this call all have to echo the same one.
    if (OCSP_request_add1_nonce(request.get(), nullptr, -1) != 1) throw SefoStdException(CLAZZ, __LINE__);

    const int count = sk_OPENSSL_STRING_num(urls.get());
    // The first responder that fails or refuses ends the loop by its exception; with two URLs,
    // both must answer acceptably, and the second is no fallback for the first.
    for (int i = 0; i < count; ++i) {
        const char* url = sk_OPENSSL_STRING_value(urls.get(), i);
        if (url != nullptr) askResponder(url, request.get(), id, issuer.get(), _timeout);
    }
}

}  // namespace sefo::security::_pki::openssl
