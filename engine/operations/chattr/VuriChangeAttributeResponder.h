#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeWorkers.h"
#include "engine/operations/chattr/session/VuriChangeAttributeResponderSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::chattr {

// The requesting side's half of a change-attributes: its manager, the file
// responder and, while paths are still to be sent, the target supplier,
// over the session manager and the adapter, both of which it owns.
class VuriChangeAttributeResponder
    : public VuriFileOperationHalf<VuriChangeAttributeResponderCallbacks, responder::ZyrdrChangeAttributeManager,
                                   session::VuriChangeAttributeResponderSessionAdapter,
                                   session::VuriChangeAttributeSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::VuriChangeAttributeResponder";

    static std::unique_ptr<VuriChangeAttributeResponder> load(
        std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriChangeAttributeResponder() override;

    void setOutputListener(interaction::ZyrdrChangeAttributeOutputListener* listener) {
        _manager.setOutputListener(listener);
    }
    void start() override;
    void queryStatistics(VuriChangeAttributeResponderStatistics& statistics) const { _queryStatistics(statistics); }

    void notifyFileRequest(const VuriChangeAttributeRequest& request) override;

private:
    VuriChangeAttributeResponder(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const VuriStringConverter* converter);
    void _shutdownModules() override;

    responder::ZyrdrChangeAttributeResponder _responder;
    std::unique_ptr<responder::ZyrdrChangeAttributeTargetSupplier> _supplier;
};

}  // namespace _zyr::driver::chattr
