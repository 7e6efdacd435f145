#pragma once

#include <memory>

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::transfer {

namespace session {
class ZyrdtSessionDriver;
}
class ZyrdtInitiator_;
class ZyrdtResponder_;

// Where a transfer endpoint gets its driver half: the session driver says
// which role this process plays, and the matching facade is loaded over it.
class ZyrdtFactory {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtFactory";

    // Loads the sending half into initiator or the receiving half into
    // responder and leaves the other untouched. A null driver or a null
    // out-parameter throws SefoNullPointerException; a security failure while
    // loading becomes VuriException 0xA003, any other runtime or resource
    // failure VuriException 0, each with the failure as its cause.
    static void loadDriver(std::unique_ptr<session::ZyrdtSessionDriver> driver,
                           const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                           std::unique_ptr<ZyrdtInitiator_>* initiator, std::unique_ptr<ZyrdtResponder_>* responder);
};

}  // namespace _zyr::driver::transfer
