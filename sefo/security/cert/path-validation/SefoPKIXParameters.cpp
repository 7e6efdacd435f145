/*
 * Gathers the inputs of a certificate-path validation and hands them out again to whoever runs it.
 * Trust anchors, path checkers, the target selector and the date are copied on the way in and
 * freed by _destruct, while certificate stores stay borrowed pointers that clones share. Anchors
 * come from a key store at construction or from addTrustAnchor, and both routes end in
 * _insertAnchor. Anchors and initial policies are read through cursors kept in the object, which
 * stand at the end until a reset call.
 */
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/selectors/SefoCertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/path-validation/SefoPKIXCertPathChecker.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/key/SefoKeyStore.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::cert {

using sefo::security::key::SefoKeyStore;

namespace {

const char* const CLAZZ = "sefo::security::cert::SefoPKIXParameters";

// A private copy of a broken-down time; errors as SefoStdException.
struct tm* copyDate(const struct tm* source, const char* clazz, int line, bool logFailure) {
    auto* copy = new (std::nothrow) struct tm();
    if (copy == nullptr) {
        throw sefo::_rt::SefoStdException(clazz, line, std::bad_alloc());
    }
    // _tm_copy answers 0 on success; any other value travels on in the exception, after the copy
    // is freed.
    const int rc = _tm_copy(copy, source);
    if (rc != 0) {
        delete copy;
        // A stored date was copied successfully once already, so _copyInDeep asks for a log entry
        // if copying it fails; setDate passes false for a date that comes from its caller.
        if (logFailure) {
            _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
        }
        throw sefo::_rt::SefoStdException(clazz, line, rc);
    }
    return copy;
}

}  // namespace

SefoPKIXParameters* SefoPKIXParameters::createInstance() {
    // The default constructor is noexcept, so a null pointer is the one failure to handle.
    auto* parameters = new (std::nothrow) SefoPKIXParameters();
    if (parameters == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    return parameters;
}

SefoPKIXParameters* SefoPKIXParameters::createInstance(SefoKeyStore* keyStore) {
    // Reading the key store inside the constructor may run out of memory too, so the try covers
    // that as well as the object itself; other exceptions pass through unchanged.
    try {
        return new SefoPKIXParameters(keyStore);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Members are initialised in the order of their declaration, so each cursor must stay declared
// after its set. Starting at end() makes the hasNext calls answer false and the next calls throw
// until a reset.
SefoPKIXParameters::SefoPKIXParameters() noexcept : _anchorCursor(_anchors.end()), _policyCursor(_policies.end()) {}

SefoPKIXParameters::SefoPKIXParameters(SefoKeyStore* keyStore) : SefoPKIXParameters() {
    // Because this constructor delegates, the destructor also runs when the body throws, and
    // _destruct is then called twice; it empties the lists and nulls the pointers, so the second
    // call finds nothing to delete.
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _loadTrustAnchors(keyStore);
    undo.dismiss();
}

SefoPKIXParameters::SefoPKIXParameters(const SefoCertSelector& targetConstraints) : SefoPKIXParameters() {
    // Needs no guard: the object counts as constructed once the delegated constructor returns, so
    // its destructor runs if the clone throws.
    _targetConstraints = targetConstraints.createClone();
}

SefoPKIXParameters::SefoPKIXParameters(SefoKeyStore* keyStore, const SefoCertSelector& targetConstraints)
    : SefoPKIXParameters() {
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _targetConstraints = targetConstraints.createClone();
    _loadTrustAnchors(keyStore);
    undo.dismiss();
}

SefoPKIXParameters::~SefoPKIXParameters() {
    _destruct();
}

const char* SefoPKIXParameters::_clazz() const noexcept {
    return CLAZZ;
}

SefoCertPathParameters* SefoPKIXParameters::createClone() const {
    // The unique_ptr deletes the half-filled clone if _copyInDeep throws. A subclass needs its own
    // override, as createInstance makes a plain SefoPKIXParameters.
    std::unique_ptr<SefoPKIXParameters> clone(createInstance());
    clone->_copyInDeep(*this);
    return clone.release();
}

// Expects a target without anchors, checkers, date or selector, because existing pointers are
// overwritten or added to, not freed. On a throw, what was copied so far stays in the object for
// its destructor.
void SefoPKIXParameters::_copyInDeep(const SefoPKIXParameters& other) {
    if (other._date != nullptr) {
        _date = copyDate(other._date, _clazz(), __LINE__, true);
    }
    _fixed = other._fixed;
    _anchorsUnderConstruction = other._anchorsUnderConstruction;
    _storesUnderConstruction = other._storesUnderConstruction;
    _checkersUnderConstruction = other._checkersUnderConstruction;
    _policiesUnderConstruction = other._policiesUnderConstruction;
    try {
        // _insertAnchor does not look at _fixed, so a fixed source can be copied although the flag
        // is already set here; addTrustAnchor would refuse.
        for (const SefoTrustAnchor* anchor : other._anchors) {
            _insertAnchor(anchor->createClone());
        }
        // Copies pointers only: the clone reads the same store objects as its source.
        _stores = other._stores;
        _policies = other._policies;
        _checkers.reserve(other._checkers.size());
        for (const SefoPKIXCertPathChecker* checker : other._checkers) {
            if (checker == nullptr) {
                _SEFOLogUnexpected(_clazz(), 0, __LINE__, "Internal error.");
                throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
            }
            // The capacity is reserved, so push_back does not reallocate, and the unique_ptr holds
            // the copy until the vector has it.
            std::unique_ptr<SefoPKIXCertPathChecker> copy(checker->createClone());
            _checkers.push_back(copy.get());
            copy.release();
        }
        _sigProvider = other._sigProvider;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz(), __LINE__, e);
    }
    // An iterator belongs to the set it came from, so the source's position cannot be carried
    // over; the clone needs a reset before its first walk.
    _currentPolicy.clear();
    _anchorCursor = _anchors.end();
    _policyCursor = _policies.end();
    _anyPolicyInhibited = other._anyPolicyInhibited;
    _explicitPolicyRequired = other._explicitPolicyRequired;
    _policyMappingInhibited = other._policyMappingInhibited;
    _revocationEnabled = other._revocationEnabled;
    _ocspEnabled = other._ocspEnabled;
    _policyQualifiersRejected = other._policyQualifiersRejected;
    if (other._targetConstraints != nullptr) {
        _targetConstraints = other._targetConstraints->createClone();
    }
}

// Uses CLAZZ since it runs only inside constructors, where a virtual _clazz() would answer for
// this class anyway. The walk moves the store's own alias iterator, so a caller in the middle of
// another walk loses its place.
void SefoPKIXParameters::_loadTrustAnchors(SefoKeyStore* keyStore) {
    if (keyStore == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    keyStore->resetAliasIterator();
    // With three aliases, one of them no certificate entry and one of a type other than X.509, a
    // single anchor results. A store without a match gives no anchors and no error.
    while (keyStore->hasNextAlias()) {
        // The store overwrites the alias on its next call.
        const std::string alias = keyStore->nextAlias();
        if (!keyStore->isCertificateEntry(alias)) {
            continue;
        }
        const SefoCertificate& certificate = keyStore->getCertificate(alias);
        if (sefo::_rt::tcscasecmp(certificate.getType().c_str(), "X.509") != 0) {
            continue;
        }
        const auto* x509 = dynamic_cast<const SefoX509Certificate*>(&certificate);
        if (x509 == nullptr) {
            // Claims the type without being an X.509 object: nothing to anchor.
            continue;
        }
        try {
            // No name constraints are given, so getNameConstraints of such an anchor answers 0.
            _insertAnchor(new SefoTrustAnchor(*x509, nullptr, 0));
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
    }
    _anchorCursor = _anchors.end();
}

// Takes ownership at once, so a failed insert deletes the anchor. The set orders by pointer value:
// two clones of one anchor are both kept, and a walk does not follow the order of adding.
void SefoPKIXParameters::_insertAnchor(SefoTrustAnchor* anchor) {
    std::unique_ptr<SefoTrustAnchor> owned(anchor);
    _anchors.insert(owned.get());
    owned.release();
}

// Leaves the lists empty and the pointers null, so that the constructors' guards and the
// destructor can both call it. The stores are dropped without a delete because they are borrowed.
void SefoPKIXParameters::_destruct() noexcept {
    for (SefoTrustAnchor* anchor : _anchors) {
        delete anchor;
    }
    _anchors.clear();
    _anchorCursor = _anchors.end();
    for (SefoPKIXCertPathChecker* checker : _checkers) {
        delete checker;
    }
    _checkers.clear();
    _stores.clear();
    delete _targetConstraints;
    _targetConstraints = nullptr;
    delete _date;
    _date = nullptr;
}

// Refused once fix() was called. An anchor added during a walk leaves the cursor valid but may
// land before or after it, so it may not come up until the next reset.
void SefoPKIXParameters::addTrustAnchor(const SefoTrustAnchor& anchor) {
    if (_fixed) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    try {
        _insertAnchor(anchor.createClone());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz(), __LINE__, e);
    }
}

void SefoPKIXParameters::addCertPathChecker(const SefoPKIXCertPathChecker& checker) {
    std::unique_ptr<SefoPKIXCertPathChecker> copy(checker.createClone());
    try {
        // push_back may throw while the unique_ptr still owns the copy; releasing it any earlier
        // would leak the copy.
        _checkers.push_back(copy.get());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz(), __LINE__, e);
    }
    copy.release();
}

void SefoPKIXParameters::addCertStore(SefoCertStore* store) {
    if (store == nullptr) {
        throw sefo::_rt::SefoNullPointerException(_clazz(), __LINE__);
    }
    try {
        // The same store added twice is held and counted twice.
        _stores.push_back(store);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz(), __LINE__, e);
    }
}

const SefoPKIXCertPathChecker& SefoPKIXParameters::getCertPathChecker(size_t index) const {
    // With two checkers, indexes 0 and 1 pass and 2 is refused; an empty list refuses every index.
    // The reference lasts until newCertPathCheckers or destruction.
    if (index >= _checkers.size()) {
        throw sefo::_rt::SefoIllegalArgumentException(_clazz(), __LINE__);
    }
    const SefoPKIXCertPathChecker* checker = _checkers[index];
    if (checker == nullptr) {
        _SEFOLogUnexpected(_clazz(), 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    return *checker;
}

SefoCertStore& SefoPKIXParameters::getCertStore(size_t index) const {
    // Between newCertStores and fixCertStores the list may be partial, so this state is refused
    // whatever the index.
    if (_storesUnderConstruction) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    if (index >= _stores.size()) {
        throw sefo::_rt::SefoIllegalArgumentException(_clazz(), __LINE__);
    }
    SefoCertStore* store = _stores[index];
    if (store == nullptr) {
        _SEFOLogUnexpected(_clazz(), 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    return *store;
}

void SefoPKIXParameters::getDate(struct tm* out) const {
    if (out == nullptr) {
        throw sefo::_rt::SefoNullPointerException(_clazz(), __LINE__);
    }
    // Callers ask hasDate first: a missing date is an error here, not a request for the current
    // time.
    if (_date == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    const int rc = _tm_copy(out, _date);
    if (rc != 0) {
        throw sefo::_rt::SefoStdException(_clazz(), __LINE__, rc);
    }
}

void SefoPKIXParameters::setDate(const struct tm* date) {
    if (date == nullptr) {
        throw sefo::_rt::SefoNullPointerException(_clazz(), __LINE__);
    }
    delete _date;
    // Nulled before the new copy is made, so that if copyDate throws the destructor does not
    // delete the old date again; the object then has no date.
    _date = nullptr;
    _date = copyDate(date, _clazz(), __LINE__, false);
}

void SefoPKIXParameters::resetInitialPoliciesIterator() {
    _policyCursor = _policies.begin();
}

bool SefoPKIXParameters::hasNextInitialPolicy() const noexcept {
    return _policyCursor != _policies.end();
}

const std::string& SefoPKIXParameters::nextInitialPolicy() {
    if (_policyCursor == _policies.end()) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    // Copied out of the set, so the returned reference does not depend on the element; the next
    // call overwrites this same string.
    _currentPolicy = *_policyCursor;
    ++_policyCursor;
    return _currentPolicy;
}

void SefoPKIXParameters::newInitialPolicies() noexcept {
    _policies.clear();
    // clear() invalidates a cursor that stands on an element, so it is moved to end().
    _policyCursor = _policies.end();
    _currentPolicy.clear();
    _policiesUnderConstruction = true;
}

const SefoCertSelector& SefoPKIXParameters::getTargetCertConstraints() const {
    if (_targetConstraints == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    return *_targetConstraints;
}

void SefoPKIXParameters::setTargetCertConstraints(const SefoCertSelector& selector) {
    // Cloned before the delete: a clone that throws keeps the old selector, and a selector
    // obtained from getTargetCertConstraints can be passed back in.
    SefoCertSelector* copy = selector.createClone();
    delete _targetConstraints;
    _targetConstraints = copy;
}

void SefoPKIXParameters::resetTrustAnchorsIterator() const {
    if (_anchorsUnderConstruction) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    // The cursor is mutable so that const parameters can be walked, but there is one per object: a
    // second walk or reset also moves the first.
    _anchorCursor = _anchors.begin();
}

bool SefoPKIXParameters::hasNextTrustAnchor() const {
    if (_anchorsUnderConstruction) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    return _anchorCursor != _anchors.end();
}

const SefoTrustAnchor& SefoPKIXParameters::nextTrustAnchor() const {
    // The end is tested before the cursor is dereferenced. The anchor stays owned by the set and
    // lives until newTrustAnchors or destruction.
    if (_anchorsUnderConstruction || _anchorCursor == _anchors.end()) {
        throw sefo::_rt::SefoIllegalStateException(_clazz(), __LINE__);
    }
    const SefoTrustAnchor* anchor = *_anchorCursor;
    ++_anchorCursor;
    return *anchor;
}

void SefoPKIXParameters::newCertPathCheckers() noexcept {
    for (SefoPKIXCertPathChecker* checker : _checkers) {
        delete checker;
    }
    _checkers.clear();
    _checkersUnderConstruction = true;
}

void SefoPKIXParameters::newCertStores() noexcept {
    // getNumberOfCertStores keeps answering while the list is marked, with 0 right after this
    // call, whereas getCertStore throws until fixCertStores.
    _stores.clear();
    _storesUnderConstruction = true;
}

// A full replacement runs newTrustAnchors, addTrustAnchor for each anchor, fixTrustAnchors and
// then resetTrustAnchorsIterator; the reset throws if it comes before the fix.
void SefoPKIXParameters::newTrustAnchors() noexcept {
    for (SefoTrustAnchor* anchor : _anchors) {
        delete anchor;
    }
    _anchors.clear();
    _anchorCursor = _anchors.end();
    _anchorsUnderConstruction = true;
}

}  // namespace sefo::security::cert
