/*
 * Turns a node's document-root settings into the list of roots a session checks its files against.
 * loadResponderNodeProperties builds that list through createInstance and hands it to the
 * session's properties, where outsideRefusal later finds it again. Checks and home isolation are
 * passed on to the held list, while the default path is kept separately.
 */
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/ZyrnDocumentRootProperty.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionProperties";
}  // namespace

using _zyr::driver::VuriDocumentRoot;
using _zyr::proto::msg::ZyrpReasonCodes;

ZyrnSessionDocumentRoots* ZyrnSessionDocumentRoots::createInstance(const ZyrnProperties& settings) {
    // Owned here until release, so an exception from any entry frees the roots built so far.
    std::unique_ptr<ZyrnSessionDocumentRoots> made(new ZyrnSessionDocumentRoots());
    for (uint32_t i = 0; i < settings.getNumberOfDocumentRootProperties(); ++i) {
        const ZyrnDocumentRootProperty& entry = *settings.getDocumentRootProperty(i);
        std::unique_ptr<VuriDocumentRoot> root(
            VuriDocumentRoot::createInstance(entry.getEntryName(), entry.getPath(), entry.getHomeIsolation()));
        // The permissions must be set before the root is added, since the list keeps its own copy
        // and would miss a later change.
        root->setAccessPermission(entry.canRead(), entry.canWrite(), entry.canOverwrite(), entry.canDelete());
        made->_roots.addDocumentRoot(*root);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "add_docroot [%s]", root->toString().c_str());
        // True only for the first entry. The path is read before the move, which leaves root
        // empty.
        if (made->_defaultRoot == nullptr) {
            made->_defaultRootPath = root->getPath();
            made->_defaultRoot = std::move(root);
        }
    }
    return made.release();
}

void ZyrnSessionDocumentRoots::loadResponderNodeProperties(_zyr::proto::ZyrpSessionProperties& properties,
                                                           const ZyrnResponderProperties& settings) {
    // Built before the first setter runs, so a bad root path throws while the properties are still
    // unchanged.
    std::unique_ptr<ZyrnSessionDocumentRoots> roots(createInstance(settings));
    properties.setIdleTimeout(settings.getIdleTimeout());
    properties.setUserDirectoryFallbackAvailable(settings.isUserDirectoryFallbackAvailable());
    properties.setRejectOnUserHomeDirectoryNotFound(settings.isRejectOnUserHomeDirectoryNotFound());
    properties.setMaximumAuthenticationTries(settings.getMaximumAuthenticationTries());
    properties.setDocumentRoots(roots.release());
}

uint16_t ZyrnSessionDocumentRoots::outsideRefusal(const _zyr::proto::ZyrpSessionProperties& properties,
                                                  const _zyr::_rt::ZyrFile& file) {
    _zyr::proto::ZyrpSessionDocumentRoots* roots = properties.getDocumentRoots();
    if (roots == nullptr) return 0;
    uint32_t reason = 0;
    try {
        // Read access serves only as a probe for the location. A file inside a root that grants no
        // read is refused with a different reason, so the result is still 0.
        if (roots->acquire(file, VuriDocumentRoot::DOC_ACC_READ_, reason, false)) return 0;
    } catch (const _zyr::driver::VuriException&) {
        return 0;
    }
    return reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT : 0;
}

bool ZyrnSessionDocumentRoots::acquire(const _zyr::_rt::ZyrFile& file, uint32_t accessType, uint32_t& reason,
                                       bool canonical) {
    // The list reports through its own enum type, so a local takes the answer and the caller's
    // reason is written only on refusal. The cast checks nothing: a value such as 5, which names
    // no access kind, is rejected by the list once it has roots.
    auto refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    const bool granted =
        _roots.acquire(file, static_cast<VuriDocumentRoot::DOC_ACC_TYPE>(accessType), refusal, canonical);
    if (!granted) reason = refusal;
    return granted;
}

void ZyrnSessionDocumentRoots::setupHomeIsolation(const std::string& homeDirectory) {
    _roots.setupHomeIsolation(homeDirectory);
}

const std::string* ZyrnSessionDocumentRoots::getDefaultDocumentRootPath() const {
    // Null when the settings had no roots; otherwise the pointer is into this object and is valid
    // only as long as it lives.
    return _defaultRoot == nullptr ? nullptr : &_defaultRootPath;
}

}  // namespace _zyr::node
