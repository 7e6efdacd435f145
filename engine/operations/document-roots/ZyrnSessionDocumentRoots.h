#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/session/properties/ZyrpSessionDocumentRoots.h"

namespace _zyr::proto {
class ZyrpSessionProperties;
}

namespace _zyr::node {

class ZyrnProperties;
class ZyrnResponderProperties;

// A session's document roots as its properties hold them: the ordered
// roots built from a node's document-root settings, and the first of them
// kept apart as the default root (home isolation narrows the list only).
class ZyrnSessionDocumentRoots : public _zyr::proto::ZyrpSessionDocumentRoots {
public:
    // The roots of the settings in their order, each with its access
    // permissions; "add_docroot [%s]" is logged for each. A relative path
    // throws SefoIllegalArgumentException.
    static ZyrnSessionDocumentRoots* createInstance(const ZyrnProperties& settings);

    // Loads the accepting side's settings into the session's properties:
    // idle time-out, user-directory fallback, refusal of a missing home,
    // maximum authentication tries, and the document roots.
    static void loadResponderNodeProperties(_zyr::proto::ZyrpSessionProperties& properties,
                                            const ZyrnResponderProperties& settings);

    // 0xAFFE where the session's roots hold file nowhere, else 0 (also
    // without roots, and for a path a root holds that cannot be resolved):
    // for the looks an operation's negotiation takes at what is there, so
    // that they tell the peer nothing of what lies outside.
    static uint16_t outsideRefusal(const _zyr::proto::ZyrpSessionProperties& properties,
                                   const _zyr::_rt::ZyrFile& file);

    bool acquire(const _zyr::_rt::ZyrFile& file, uint32_t accessType, uint32_t& reason, bool canonical) override;
    void setupHomeIsolation(const std::string& homeDirectory) override;
    const std::string* getDefaultDocumentRootPath() const override;
    // The roots themselves, for the checks and opens they offer beyond the
    // session's interface.
    _zyr::driver::VuriDocumentRoots& getDocumentRoots() { return _roots; }

private:
    ZyrnSessionDocumentRoots() = default;

    _zyr::driver::VuriDocumentRoots _roots;
    std::unique_ptr<_zyr::driver::VuriDocumentRoot> _defaultRoot;
    std::string _defaultRootPath;
};

}  // namespace _zyr::node
