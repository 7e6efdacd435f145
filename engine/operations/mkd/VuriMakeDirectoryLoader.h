#pragma once

#include <memory>

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::mkd {

namespace session {
class VuriMakeDirectorySessionManager;
}
class VuriMakeDirectoryInitiator;
class VuriMakeDirectoryResponder;

// The half a side of a make-directory plays, loaded: the owning half where
// the session manager's handler accepted the operation, else the
// requesting half. Exactly one of the two is set.
struct VuriMakeDirectoryLoadedHalf {
    std::unique_ptr<VuriMakeDirectoryInitiator> initiator;
    std::unique_ptr<VuriMakeDirectoryResponder> responder;
};

class VuriMakeDirectoryLoader {
public:
    VuriMakeDirectoryLoader() = delete;

    // Takes the session manager over; a null one throws
    // SefoNullPointerException.
    static VuriMakeDirectoryLoadedHalf load(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                                            const _zyr::node::ZyrnProperties& properties,
                                            const VuriStringConverter* converter);
};

}  // namespace _zyr::driver::mkd
