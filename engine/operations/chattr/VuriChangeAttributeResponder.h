/*
 * Binds the change-attributes types to the generic VuriOneRoundRequestingHalf and adds the step
 * special to this operation, the handling of a file report from the peer. load builds the object
 * around the session manager and passes it through the base's _loadedRequesting. A report then
 * enters by notifyFileRequest, which records the file with the manager and either finishes it at
 * once or queues it to be answered.
 */
#pragma once
// The requesting side's half of a change-attributes: the file responder and,
// while paths are still to be sent, the target supplier.

#include <cstdint>
#include <memory>

#include "engine/operations/halves/VuriOneRoundRequestingHalf.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeWorkers.h"
#include "engine/operations/chattr/session/VuriChangeAttributeResponderSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::chattr {

struct VuriChangeAttributeResponderParts {
    using Callbacks = VuriChangeAttributeResponderCallbacks;
    using Manager = responder::ZyrdrChangeAttributeManager;
    using Adapter = session::VuriChangeAttributeResponderSessionAdapter;
    using SessionManager = session::VuriChangeAttributeSessionManager;
    using OutputListener = interaction::ZyrdrChangeAttributeOutputListener;
    using Responder = responder::ZyrdrChangeAttributeResponder;
    using Supplier = responder::ZyrdrChangeAttributeTargetSupplier;
    // Each side numbers its modules for itself, so a bare number means nothing without the side: 1
    // is the finder over there and the file responder here. The peer's requester is 3.
    static constexpr uint8_t PEER_REQUESTER_MODULE_ = VuriChangeAttributeWire::MODULE_REQUESTER_;
    // The requesting side tells its listener each file and the end only:
    // the begin of a change of attributes is the accepting side's.
    static constexpr bool TELLS_BEGIN_ = false;
};

class VuriChangeAttributeResponder : public VuriOneRoundRequestingHalf<VuriChangeAttributeResponderParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::VuriChangeAttributeResponder";

    static std::unique_ptr<VuriChangeAttributeResponder> load(
        std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        // The constructor is private, so new is called here and not through std::make_unique.
        return _loadedRequesting(std::unique_ptr<VuriChangeAttributeResponder>(
                                     new VuriChangeAttributeResponder(std::move(sessionManager), converter)),
                                 properties, converter);
    }

    void queryStatistics(VuriChangeAttributeResponderStatistics& statistics) const { _queryStatistics(statistics); }
    // Throws when no adapter is bound or the request does not ask for a notification. A sequence
    // still in flight returns without an answer; a full map is answered with
    // REASON_FILE_ENTRY_NOT_FOUND and keeps no record. Otherwise the record leaves its unique_ptr
    // for the manager, and a reason other than 0 finishes it as rejected without an answer.
    void notifyFileRequest(const VuriChangeAttributeRequest& request) override;

private:
    VuriChangeAttributeResponder(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const VuriStringConverter* converter)
        : VuriOneRoundRequestingHalf(CLAZZ_, std::move(sessionManager), converter) {}
};

}  // namespace _zyr::driver::chattr
