#include "sefo/security/cert/crl/SefoX509CRLEntry.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::cert {

using sefo::security::auth::x500::SefoX500Principal;

namespace {
constexpr const char* CLAZZ = "sefo::security::cert::SefoX509CRLEntry";

SefoX500Principal* clonePrincipal(const SefoX500Principal* principal) {
    if (principal == nullptr) {
        return nullptr;
    }
    try {
        return principal->createClone();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

SefoX509CRLEntry::SefoX509CRLEntry(const SefoX500Principal& crlIssuer, const SefoX500Principal& certificateIssuer,
                                   SefoCRLReason reason)
    : _reason(reason) {
    _crlIssuer = clonePrincipal(&crlIssuer);
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _certificateIssuer = clonePrincipal(&certificateIssuer);
    undo.dismiss();
}

SefoX509CRLEntry::SefoX509CRLEntry(const SefoX509CRLEntry& other) : SefoX509Extension(other) {
    _copyInDeep(other);
}

SefoX509CRLEntry& SefoX509CRLEntry::operator=(const SefoX509CRLEntry& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoX509CRLEntry::~SefoX509CRLEntry() {
    _destruct();
}

void SefoX509CRLEntry::_copyInDeep(const SefoX509CRLEntry& other) {
    _crlIssuer = clonePrincipal(other._crlIssuer);
    {
        sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
        _certificateIssuer = clonePrincipal(other._certificateIssuer);
        undo.dismiss();
    }
    _reason = other._reason;
}

void SefoX509CRLEntry::_destruct() noexcept {
    delete _crlIssuer;
    _crlIssuer = nullptr;
    delete _certificateIssuer;
    _certificateIssuer = nullptr;
}

bool SefoX509CRLEntry::hasCertificateIssuer() const {
    if (_crlIssuer == nullptr || _certificateIssuer == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return !_certificateIssuer->equals(*_crlIssuer);
}

const SefoX500Principal& SefoX509CRLEntry::getCertificateIssuer() const {
    if (!hasCertificateIssuer()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_certificateIssuer;
}

}  // namespace sefo::security::cert
