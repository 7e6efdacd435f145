#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::responder {

// The requesting side's half of a rename or link: its manager, the file
// responder, the file monitor and, while sources are still to be sent,
// the source supplier, over the session manager and the adapter, both of
// which it owns.
class ZyrdrRenameLinkResponder : public VuriRenameLinkResponderCallbacks {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder";

    static std::unique_ptr<ZyrdrRenameLinkResponder> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdrRenameLinkResponder() override;

    void setEventListener(VuriRenameLinkEventListener* listener) { _manager.setEventListener(listener); }
    ZyrdrRenameLinkManager& getManager() { return _manager; }

    void start() override;
    bool abort(uint16_t reason, bool immediately) override;
    void unload() override;
    bool isPerforming() const override;
    uint16_t getErrorCode() const override { return _manager.getReason(); }

    void completeRequest(bool fin) override;
    void completeReset(uint16_t reason) override;
    void failReset(uint16_t reason) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t module) override;
    void notifyFileRequest(const VuriRenameLinkFileRequest& request) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdrRenameLinkResponder(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);
    // Notifications that come before the half is loaded wait a little.
    void _waitForLoaded() const;
    void _shutdownModules();

    std::unique_ptr<session::VuriRenameLinkSessionManager> _sessionManager;
    std::unique_ptr<session::VuriRenameLinkResponderSessionAdapter> _adapter;
    ZyrdrRenameLinkManager _manager;
    ZyrdrRenameLinkAnswerer _responder;
    ZyrdrRenameLinkAnswerer _monitor;
    std::unique_ptr<ZyrdrRenameLinkSourceSupplier> _supplier;
};

}  // namespace _zyr::driver::renamelink::responder
