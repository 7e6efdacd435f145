#include "testsupport/server/RootService.h"

#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrtest {

RootService::RootService(const std::string& documentRoot, bool atomic) {
    constexpr bool HOME_ISOLATION = false;
    _responder.addDocumentRootProperty("root", documentRoot, HOME_ISOLATION, true, true, true, true);
    if (atomic) {
        // ".NAME." and six random characters, in the destination's own
        // directory, for every file whatever its size; nothing kept on abort.
        _responder.setAtomicLikeSaving(true, false, ".", "RAND", 0, 6, "", "", 0, false, false, false);
    }
    _responder.setHostEncoding("UTF8");
    // What the echo sessions allow as well.
    _responder.setMaximumAuthenticationTries(3);
    applyTransferBlockSizes(_responder);
    // What the copies that clients ask the server to run within itself
    // negotiate between their two in-process halves.
    _responder.addCharacterTransferEncoding("UTF8");
    _responder.addDigestMethod("SHA256");
    _responder.addCryptMethod("PLAIN");
    _responder.setTransportTimeout(30);
}

void RootService::_loadRoot(_zyr::proto::ZyrpSessionProperties* properties) const {
    _zyr::node::ZyrnSessionDocumentRoots::loadResponderNodeProperties(*properties, _responder);
}

}  // namespace zyrtest
