#pragma once

#include <memory>

namespace _zyr::driver {
class VuriDocumentRoots;
}
namespace _zyr::proto::security {
class ZyrpAccessRights;
}

namespace _zyr::node {

class ZyrnPoint;
class ZyrnInitiatorTransferProperties;
class ZyrnTransferListeners;
class ZyrnTransferHandlers;

// Where a transfer with a session of its own, or a local copy, enters: the
// option set's two hosts choose the endpoint.
class ZyrnTransferFactory {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnTransferFactory";

    // No host: a local copy, which takes the sets over. One host: a
    // networked transfer, which only uses them (they must outlive it). Both
    // hosts: ZyrnException "Unknown node type was specified.".
    // documentRoots (borrowed, outliving the point) bind both halves of a
    // local copy, as they bind the session that asked for it; so does the
    // user that session acts for (borrowed, outliving the point).
    static std::unique_ptr<ZyrnPoint> build(const ZyrnInitiatorTransferProperties& properties,
                                            std::unique_ptr<ZyrnTransferListeners>& listeners,
                                            std::unique_ptr<ZyrnTransferHandlers>& handlers,
                                            _zyr::driver::VuriDocumentRoots* documentRoots = nullptr,
                                            const _zyr::proto::security::ZyrpAccessRights* user = nullptr);
};

}  // namespace _zyr::node
