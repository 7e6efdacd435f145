/*
 * Binds the shared one-round requesting half to the make-directory types and adds the handling of
 * directory reports. Each report that the session decoded enters through notifyFileRequest,
 * becomes a record in the manager and is then queued for the responder or finished at once.
 * Instances come from load, which runs the base's setup first.
 */
#pragma once
// The requesting side's half of a make-directory: the directory responder and,
// while paths are still to be sent, the target supplier.

#include <cstdint>
#include <memory>

#include "engine/operations/halves/VuriOneRoundRequestingHalf.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryWorkers.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::mkd {

struct VuriMakeDirectoryResponderParts {
    using Callbacks = VuriMakeDirectoryResponderCallbacks;
    using Manager = responder::ZyrdrMakeDirectoryManager;
    using Adapter = session::VuriMakeDirectoryResponderSessionAdapter;
    using SessionManager = session::VuriMakeDirectorySessionManager;
    using OutputListener = interaction::ZyrdrMakeDirectoryOutputListener;
    using Responder = responder::ZyrdrMakeDirectoryResponder;
    using Supplier = responder::ZyrdrMakeDirectoryTargetSupplier;
    // The module number on the owning side, 3, not one of this side's own: here 1 is the directory
    // responder and 2 the target supplier.
    static constexpr uint8_t PEER_REQUESTER_MODULE_ = VuriMakeDirectoryWire::MODULE_REQUESTER_;
    static constexpr bool TELLS_BEGIN_ = true;
};

// The template calls back into this class through the virtual notifyFileRequest; the remaining
// behaviour is inherited.
class VuriMakeDirectoryResponder : public VuriOneRoundRequestingHalf<VuriMakeDirectoryResponderParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::VuriMakeDirectoryResponder";

    static std::unique_ptr<VuriMakeDirectoryResponder> load(
        std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        return _loadedRequesting(std::unique_ptr<VuriMakeDirectoryResponder>(
                                     new VuriMakeDirectoryResponder(std::move(sessionManager), converter)),
                                 properties, converter);
    }

    void queryStatistics(VuriMakeDirectoryResponderStatistics& statistics) const;
    // Throws if the half is not set up with an adapter or the report lacks notify. If sequence 7
    // arrives again while its record is in flight, the second copy is discarded and nothing more
    // is queued. A report with a non-zero reason is finished as rejected and never reaches the
    // answer queue.
    void notifyFileRequest(const VuriMakeDirectoryRequest& request) override;

private:
    VuriMakeDirectoryResponder(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                               const VuriStringConverter* converter)
        : VuriOneRoundRequestingHalf(CLAZZ_, std::move(sessionManager), converter) {}
};

}  // namespace _zyr::driver::mkd
