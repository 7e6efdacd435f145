/*
 * Reads certificates and CRLs one after another from a PEM file. The block reader holds at most
 * one pending block, which the hasNext methods fetch and look at and the createNext methods use
 * up. Blocks come strictly in file order, so a caller has to take the pending one before it can
 * see the next.
 */
#include "engine/protocol/security/ZyrsX509File.h"

#include <new>

#include "engine/protocol/security/ZyrsSecurityFailure.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoPKITextEncodedCredential.h"
#include "sefo/security/cert/SefoCertificateException.h"
#include "sefo/security/cert/SefoCertificateFactory.h"
#include "sefo/security/cert/SefoX509CRL.h"
#include "sefo/security/cert/SefoX509Certificate.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsX509File";

sefo::security::cert::SefoCertificateFactory* createFactory() {
    try {
        return sefo::security::cert::SefoCertificateFactory::createInstance("X.509");
    } catch (const sefo::security::cert::SefoCertificateException& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__,
                                          const_cast<sefo::security::cert::SefoCertificateException*>(&e));
    }
}

}  // namespace

ZyrsX509File* ZyrsX509File::createInstance(const std::string& path) {
    try {
        // Only a failed allocation is translated here; other exceptions from the constructor, such
        // as those of createFactory, pass through as they are.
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
    // Fetches only when nothing is pending, so asking repeatedly, or for one kind after the other,
    // skips no block.
    if (!_blocks.hasPending()) _blocks.fetch();
    return _blocks.hasPending();
}

bool ZyrsX509File::_hasNextOfKind(ZyrsPEMBlockReader::Kind kind) {
    // hasNextX509 has to come first: without a pending block there is nothing to dereference.
    return hasNextX509() && ZyrsPEMBlockReader::kindOf(*_blocks.pending()) == kind;
}

bool ZyrsX509File::hasNextCertificate() {
    return _hasNextOfKind(ZyrsPEMBlockReader::Kind::CERTIFICATE);
}

bool ZyrsX509File::hasNextCRL() {
    return _hasNextOfKind(ZyrsPEMBlockReader::Kind::CRL);
}

sefo::security::cert::SefoCertificate* ZyrsX509File::createNextCertificate() {
    // Null means the end of the file or a block of another kind. With a CRL ahead of a
    // certificate, this answers null until createNextCRL has taken the CRL; hasNextX509 tells the
    // two cases apart.
    if (!hasNextCertificate()) return nullptr;
    sefo::security::cert::SefoCertificate* certificate = nullptr;
    try {
        const std::string& text = _blocks.pending()->getContent();
        certificate = _certificateFactory->createCertificate(text.data(), text.size());
    } catch (...) {
        rethrowAsX509ReadingFailure(CLAZZ, __LINE__, false);
    }
    // The block is dropped only now because the factory was reading its text until here.
    _blocks.discard();
    return certificate;
}

sefo::security::cert::SefoCRL* ZyrsX509File::createNextCRL() {
    if (!hasNextCRL()) return nullptr;
    sefo::security::cert::SefoCRL* crl = nullptr;
    try {
        const std::string& text = _blocks.pending()->getContent();
        crl = _certificateFactory->createCRL(text.data(), text.size());
    } catch (...) {
        rethrowAsX509ReadingFailure(CLAZZ, __LINE__, true);
    }
    _blocks.discard();
    return crl;
}

sefo::security::SefoPKITextEncodedCredential* ZyrsX509File::createNextAsPEM() {
    if (!hasNextX509()) return nullptr;
    // Hands out the pending block unparsed and whatever its kind, so a caller can also get past a
    // block it does not want to parse.
    return _blocks.release();
}

}  // namespace _zyr::security
