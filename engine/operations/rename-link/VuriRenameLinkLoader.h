#pragma once

#include <memory>

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::renamelink {

namespace session {
class VuriRenameLinkSessionManager;
}
namespace initiator {
class ZyrdiRenameLinkInitiator;
}
namespace responder {
class ZyrdrRenameLinkResponder;
}

// The half a side of a rename or link plays, loaded: the owning half where
// the session manager's handler accepted the operation, else the requesting
// half. Exactly one of the two is set.
struct VuriRenameLinkLoadedHalf {
    std::unique_ptr<initiator::ZyrdiRenameLinkInitiator> initiator;
    std::unique_ptr<responder::ZyrdrRenameLinkResponder> responder;
};

class VuriRenameLinkLoader {
public:
    VuriRenameLinkLoader() = delete;

    // Takes the session manager over; a null one throws
    // SefoNullPointerException.
    static VuriRenameLinkLoadedHalf load(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                                         const _zyr::node::ZyrnProperties& properties,
                                         const VuriStringConverter* converter);
};

}  // namespace _zyr::driver::renamelink
