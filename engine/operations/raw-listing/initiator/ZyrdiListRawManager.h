/*
 * Holds what the parts of one accepted listing share: the session side puts paths in, and the
 * invoker takes them out, draws sequence numbers and reports through the output. The object can be
 * used for queueing paths once it is constructed, but the output and the adapter need setup first.
 * The begin, completion and failure hooks pass the course of the operation on to the chosen
 * listener.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/halves/VuriOwningSideTargets.h"
#include "engine/operations/files/VuriSequenceGenerator.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawEventListener.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawOutput.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawProperties.h"

namespace _zyr::driver::listraw::session {
// Declared only, since this header uses them just by reference and pointer; code that calls them
// includes their headers.
class VuriListRawInitiatorSessionAdapter;
class VuriListRawSessionManager;
}  // namespace _zyr::driver::listraw::session

namespace _zyr::driver::listraw::initiator {

// The accepting side's manager: the listing's settings, its paths (from
// the opening REQUEST and the trailing ones), the sequence of its texts
// (1 to 65535, then 1 again), its output and its listener.
class ZyrdiListRawManager : public VuriFileOperationManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawManager";

    ZyrdiListRawManager();
    ~ZyrdiListRawManager() override;

    void setup(session::VuriListRawSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriListRawInitiatorSessionAdapter* adapter);
    session::VuriListRawInitiatorSessionAdapter& adapter() const;
    // The constructor hands the base a ZyrdiListRawProperties, which is what makes this cast
    // valid.
    const ZyrdiListRawProperties& getProperties() const {
        return static_cast<const ZyrdiListRawProperties&>(properties());
    }
    // Null selects the built-in listener.
    void setEventListener(ZyrdiListRawEventListener* listener) { _listener = listener ? listener : &_defaultEvents; }

    // The generator's limit of 0xFFFF is the largest uint16_t, so the cast cuts nothing off.
    uint16_t nextSequence() { return static_cast<uint16_t>(_sequence.next()); }
    // The paths, also those that arrive before the half has loaded.
    VuriOwningSideTargets& paths() { return _paths; }
    // Requires setup: until then _output is null.
    const ZyrdiListRawOutput& output() const { return *_output; }

protected:
    void _setupProperties(_session::VuriSessionDriver& driver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter) override;
    void _listenBegin() override {
        tellListRawEvent<ZyrdiListRawEvent>(*_listener, &VuriListRawEventListener::onBegin);
    }
    void _listenCompleted() override {
        tellListRawEvent<ZyrdiListRawEvent>(*_listener, &VuriListRawEventListener::onCompleted);
    }
    void _listenFailed(uint16_t reason) override {
        tellListRawEvent<ZyrdiListRawEvent>(*_listener, &VuriListRawEventListener::onFailed, reason);
    }

private:
    ZyrdiListRawEventListenerImpl _defaultEvents;
    // Never null, so the hooks use it unchecked. A listener set from outside is not owned and must
    // outlive its use here.
    ZyrdiListRawEventListener* _listener = &_defaultEvents;
    // Not owned; null until setup.
    session::VuriListRawSessionManager* _sessionManager = nullptr;
    VuriSequenceGenerator _sequence{0xFFFF, 0};
    VuriOwningSideTargets _paths;
    std::unique_ptr<ZyrdiListRawOutput> _output;
};

}  // namespace _zyr::driver::listraw::initiator
