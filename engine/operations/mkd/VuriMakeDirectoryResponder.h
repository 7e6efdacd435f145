#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryWorkers.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::mkd {

// The requesting side's half of a make-directory: its manager, the
// directory responder and, while paths are still to be sent, the target
// supplier, over the session manager and the adapter, both of which it
// owns.
class VuriMakeDirectoryResponder
    : public VuriFileOperationHalf<VuriMakeDirectoryResponderCallbacks, responder::ZyrdrMakeDirectoryManager,
                                   session::VuriMakeDirectoryResponderSessionAdapter,
                                   session::VuriMakeDirectorySessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::VuriMakeDirectoryResponder";

    static std::unique_ptr<VuriMakeDirectoryResponder> load(
        std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriMakeDirectoryResponder() override;

    void setOutputListener(interaction::ZyrdrMakeDirectoryOutputListener* listener) {
        _manager.setOutputListener(listener);
    }
    void start() override;
    void queryStatistics(VuriMakeDirectoryResponderStatistics& statistics) const;

    void notifyFileRequest(const VuriMakeDirectoryRequest& request) override;

private:
    VuriMakeDirectoryResponder(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                               const VuriStringConverter* converter);
    void _shutdownModules() override;

    responder::ZyrdrMakeDirectoryResponder _responder;
    std::unique_ptr<responder::ZyrdrMakeDirectoryTargetSupplier> _supplier;
};

}  // namespace _zyr::driver::mkd
