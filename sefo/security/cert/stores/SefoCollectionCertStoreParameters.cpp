/*
 * Keeps certificates and CRLs in one ordered list of containers, each wrapping a single object of
 * either kind. Additions pass the _fixed check and end in _append, which takes the container over;
 * reads go through _element, which checks the position before the kind is looked at. A clone is
 * built with the same _append, so it owns its own containers. Failures reach the caller as Sefo
 * exceptions that carry the class name and a line number.
 */
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/stores/SefoCertCRLContainer.h"

namespace sefo::security::cert {

using _mod::SefoCertCRLContainer;

namespace {
const char* const CLAZZ = "sefo::security::cert::SefoCollectionCertStoreParameters";
}

// The nothrow form of new turns a failed allocation into a null pointer, which is then reported as
// SefoStdException; the caller owns the result.
SefoCollectionCertStoreParameters* SefoCollectionCertStoreParameters::createInstance() {
    auto* parameters = new (std::nothrow) SefoCollectionCertStoreParameters();
    if (parameters == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    return parameters;
}

SefoCollectionCertStoreParameters::~SefoCollectionCertStoreParameters() {
    for (SefoCertCRLContainer* container : _elements) {
        delete container;
    }
}

SefoCertStoreParameters* SefoCollectionCertStoreParameters::createClone() const {
    // If copying an element throws, this holder deletes the partial clone, and its destructor
    // frees the containers already appended.
    std::unique_ptr<SefoCollectionCertStoreParameters> clone(createInstance());
    for (const SefoCertCRLContainer* container : _elements) {
        if (container == nullptr) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
        clone->_append(container->createClone());
    }
    // A clone of fixed parameters is fixed too. The loop above calls _append directly, which does
    // not look at _fixed, so fixed parameters can still be cloned.
    clone->_fixed = _fixed;
    return clone.release();
}

void SefoCollectionCertStoreParameters::addCertificate(const SefoCertificate& certificate) {
    if (_fixed) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _append(SefoCertCRLContainer::createInstance(certificate));
}

void SefoCollectionCertStoreParameters::addCRL(const SefoCRL& crl) {
    if (_fixed) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _append(SefoCertCRLContainer::createInstance(crl));
}

bool SefoCollectionCertStoreParameters::isCertificate(size_t position) const {
    return _element(position, __LINE__).isCertificate();
}

bool SefoCollectionCertStoreParameters::isCRL(size_t position) const {
    return _element(position, __LINE__).isCRL();
}

const SefoCertificate& SefoCollectionCertStoreParameters::getCertificate(size_t position) const {
    const SefoCertCRLContainer& container = _element(position, __LINE__);
    // A wrong kind at a valid position is reported here as an illegal argument, before the
    // container is asked for an object it does not hold.
    if (!container.isCertificate()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return container.getCertificate();
}

const SefoCRL& SefoCollectionCertStoreParameters::getCRL(size_t position) const {
    const SefoCertCRLContainer& container = _element(position, __LINE__);
    if (!container.isCRL()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return container.getCRL();
}

// The line comes from the calling method, so the exception points to that accessor and not to this
// helper.
const SefoCertCRLContainer& SefoCollectionCertStoreParameters::_element(size_t position, int line) const {
    if (position >= _elements.size()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    }
    const SefoCertCRLContainer* container = _elements[position];
    if (container == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
    return *container;
}

void SefoCollectionCertStoreParameters::_append(SefoCertCRLContainer* container) {
    // The container is owned here until the vector has stored its pointer. If push_back throws, it
    // is deleted; releasing it earlier would leak it.
    std::unique_ptr<SefoCertCRLContainer> owned(container);
    try {
        _elements.push_back(owned.get());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    owned.release();
}

}  // namespace sefo::security::cert
