#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/halves/VuriFileOperationHalf.h"

namespace _zyr::driver {

// The owning side's half of a file operation with one round per item: its
// manager and three modules, the finder (the targets the other side names),
// the performer (each found item) and the requester (reports each performed
// item and ends it on the answer), started performer, requester, finder and
// stopped in the reverse, over the session manager and the adapter, both of
// which it owns. Parts names the side's Callbacks, Manager (with addTarget
// and targets()), Adapter, SessionManager and its Finder, Performer and
// Requester (with notifyResponse); the operation's class derives from it
// for its name and statistics.
template <class Parts>
class VuriOneRoundOwningHalf : public VuriFileOperationHalf<typename Parts::Callbacks, typename Parts::Manager,
                                                            typename Parts::Adapter, typename Parts::SessionManager> {
    using Base = VuriFileOperationHalf<typename Parts::Callbacks, typename Parts::Manager, typename Parts::Adapter,
                                       typename Parts::SessionManager>;

public:
    using SessionManager = typename Parts::SessionManager;

    ~VuriOneRoundOwningHalf() override { this->_stopModules(); }

    void start() override { this->_startModules(); }
    void notifyRequestPath(const std::string& target) override { this->_manager.addTarget(target); }
    void notifyRequestPathFinished() override { this->_manager.targets().finish(); }
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override {
        this->_checkFileResponse(ack, error);
        if (this->_manager.isLoaded()) _requester.notifyResponse(sequence, ack ? 0 : reason);
    }
    // After the peer's FIN no trailing REQUEST comes: the targets are all
    // there, whether or not the last list said so.
    void notifyRequest(bool fin) override {
        if (fin && this->_manager.isLoaded()) this->_manager.targets().finish();
        Base::notifyRequest(fin);
    }

protected:
    VuriOneRoundOwningHalf(const char* clazz, std::unique_ptr<SessionManager> sessionManager,
                           const VuriStringConverter* converter)
        : Base(clazz, std::move(sessionManager), converter),
          _finder(this->_manager),
          _performer(this->_manager, _finder.getState()),
          _requester(this->_manager, _performer.getState()) {
        this->_addModules({&_performer, &_requester, &_finder});
    }
    void _shutdownModules() override { this->_stopModules(); }

private:
    typename Parts::Finder _finder;
    typename Parts::Performer _performer;
    typename Parts::Requester _requester;
};

}  // namespace _zyr::driver
