#pragma once

#include <memory>

namespace _zyr::node {
class ZyrnProperties;
}
namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::remove {
namespace session {
class VuriRemoveSessionManager;
}
namespace initiator {
class ZyrdrInitiator;
}
namespace responder {
class ZyrdrResponder;
}

// The half a side of a remove plays, loaded: the owning half where the
// session manager's handler accepted the operation, else the requesting
// half. Exactly one of the two is set.
struct VuriRemoveLoadedHalf {
    std::unique_ptr<initiator::ZyrdrInitiator> initiator;
    std::unique_ptr<responder::ZyrdrResponder> responder;
    VuriRemoveLoadedHalf();
    VuriRemoveLoadedHalf(VuriRemoveLoadedHalf&&) noexcept;
    ~VuriRemoveLoadedHalf();
};

class VuriRemoveLoader {
public:
    VuriRemoveLoader() = delete;

    // Takes the session manager over; a null one throws
    // SefoNullPointerException.
    static VuriRemoveLoadedHalf load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                     const _zyr::node::ZyrnProperties& properties,
                                     const VuriStringConverter* converter);
};

}  // namespace _zyr::driver::remove
