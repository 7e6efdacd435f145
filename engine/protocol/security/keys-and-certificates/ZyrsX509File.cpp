/*
 * Walks a file of X.509 certificates and CRLs one encoded block at a time and hands a block out
 * either decoded or as it stands. The hasNext methods fetch only when no block is pending, so
 * asking repeatedly does not advance; taking a block with one of the createNext methods does. Both
 * decoding methods share one certificate factory, made in the constructor, and one block reader
 * that holds the current position.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"

#include <new>

#include "engine/protocol/security/keys-and-certificates/ZyrsSecurityFailure.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsX509File";

sefo::security::cert::SefoCertificateFactory* createFactory() {
    try {
        return sefo::security::cert::SefoCertificateFactory::createInstance("X.509");
    } catch (const sefo::security::cert::SefoCertificateException& e) {
        // The exception is caught by const reference while the wrapper takes a non-const pointer,
        // hence the cast.
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__,
                                          const_cast<sefo::security::cert::SefoCertificateException*>(&e));
    }
}

}  // namespace

ZyrsX509File* ZyrsX509File::createInstance(const std::string& path) {
    try {
        return new ZyrsX509File(path);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrsX509File::ZyrsX509File(const std::string& path)
    : ZyrFile(path), _certificateFactory(createFactory()), _blocks(ZyrsPEMBlockReader::forFile(path)) {}

ZyrsX509File::~ZyrsX509File() = default;

_zyr::_rt::ZyrFile* ZyrsX509File::createClone() const {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

bool ZyrsX509File::hasNextX509() {
    if (!_blocks.hasPending()) _blocks.fetch();
    return _blocks.hasPending();
}

bool ZyrsX509File::_hasNextOfKind(ZyrsPEMBlockReader::Kind kind) {
    // The order of the operands matters: pending() is dereferenced only after hasNextX509 has
    // found a block.
    return hasNextX509() && ZyrsPEMBlockReader::kindOf(*_blocks.pending()) == kind;
}

bool ZyrsX509File::hasNextCertificate() {
    return _hasNextOfKind(ZyrsPEMBlockReader::Kind::CERTIFICATE);
}

bool ZyrsX509File::hasNextCRL() {
    return _hasNextOfKind(ZyrsPEMBlockReader::Kind::CRL);
}

template <class T, class Decode>
T* ZyrsX509File::_createNext(bool found, bool crl, Decode decode) {
    // The caller's hasNext call runs before this body and has already fetched the block, so
    // pending() is usable below whenever found is true.
    if (!found) return nullptr;
    T* object = nullptr;
    try {
        const std::string& text = _blocks.pending()->getContent();
        object = decode(*_certificateFactory, text);
    } catch (...) {
        rethrowAsX509ReadingFailure(CLAZZ, __LINE__, crl);
    }
    // The text may refer into the pending block, so the block is dropped only after decode has
    // returned. A null result for the wrong kind never gets here and consumes nothing.
    _blocks.discard();
    return object;
}

sefo::security::cert::SefoCertificate* ZyrsX509File::createNextCertificate() {
    return _createNext<sefo::security::cert::SefoCertificate>(
        hasNextCertificate(), false,
        [](sefo::security::cert::SefoCertificateFactory& factory, const std::string& text) {
            return factory.createCertificate(text.data(), text.size());
        });
}

sefo::security::cert::SefoCRL* ZyrsX509File::createNextCRL() {
    return _createNext<sefo::security::cert::SefoCRL>(
        hasNextCRL(), true, [](sefo::security::cert::SefoCertificateFactory& factory, const std::string& text) {
            return factory.createCRL(text.data(), text.size());
        });
}

sefo::security::SefoPKITextEncodedCredential* ZyrsX509File::createNextAsPEM() {
    // No kind check here, which lets an iterating caller step over a block it does not want.
    if (!hasNextX509()) return nullptr;
    return _blocks.release();
}

}  // namespace _zyr::security
