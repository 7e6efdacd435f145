#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkManager.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::initiator {

// The owning side's half of a rename or link: its manager and its three
// modules (finder, requester, performer) over the session manager and the
// adapter, both of which it owns.
class ZyrdiRenameLinkInitiator : public VuriRenameLinkInitiatorCallbacks {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<ZyrdiRenameLinkInitiator> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdiRenameLinkInitiator() override;

    void setEventListener(VuriRenameLinkEventListener* listener) { _manager.setEventListener(listener); }
    ZyrdiRenameLinkManager& getManager() { return _manager; }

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
    void notifyRequestSource(const std::string& source) override;
    void notifyRequestSourceFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);

    std::unique_ptr<session::VuriRenameLinkSessionManager> _sessionManager;
    std::unique_ptr<session::VuriRenameLinkInitiatorSessionAdapter> _adapter;
    ZyrdiRenameLinkManager _manager;
    ZyrdiRenameLinkFinder _finder;
    ZyrdiRenameLinkRequester _requester;
    ZyrdiRenameLinkInvoker _invoker;
};

}  // namespace _zyr::driver::renamelink::initiator
