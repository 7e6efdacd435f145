#pragma once

#include <memory>

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

class VuriStringConverter;

// Loads the half a side of a file operation plays: the owning half
// (Initiator) where the session manager's handler accepted the operation,
// else the requesting half (Responder). Each half's load(sessionManager,
// properties, converter) sets it up and takes the session manager over.
// Clazz names the operation's loader in its exceptions.
template <class Initiator, class Responder, class SessionManager, const char* Clazz>
class VuriFileOperationLoader {
public:
    // Exactly one of the two is set.
    struct LoadedHalf {
        std::unique_ptr<Initiator> initiator;
        std::unique_ptr<Responder> responder;
    };

    VuriFileOperationLoader() = delete;

    // A null session manager throws SefoNullPointerException.
    static LoadedHalf load(std::unique_ptr<SessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
                           const VuriStringConverter* converter) {
        if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(Clazz, __LINE__);
        LoadedHalf half;
        if (sessionManager->isInitiator())
            half.initiator = Initiator::load(std::move(sessionManager), properties, converter);
        else
            half.responder = Responder::load(std::move(sessionManager), properties, converter);
        return half;
    }
};

}  // namespace _zyr::driver
