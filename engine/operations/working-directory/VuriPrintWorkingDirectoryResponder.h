#pragma once

#include <memory>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryStatistics.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryManager.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryReceiver.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::pwd {

// The requesting side's half of a working-directory printing: its manager
// and its one module, the receiver, over the session manager and the
// adapter, both of which it owns. The peer's FIN, or its notice that the
// resolver finished, ends the text reception. Notifications that arrive
// while it is still loading wait up to three seconds for it.
class VuriPrintWorkingDirectoryResponder
    : public VuriFileOperationHalf<
          VuriPrintWorkingDirectoryResponderCallbacks, responder::ZyrdrPrintWorkingDirectoryManager,
          session::VuriPrintWorkingDirectoryResponderSessionAdapter, session::VuriPrintWorkingDirectorySessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::VuriPrintWorkingDirectoryResponder";

    static std::unique_ptr<VuriPrintWorkingDirectoryResponder> load(
        std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriPrintWorkingDirectoryResponder() override;

    void setOutputListener(responder::ZyrdrPrintWorkingDirectoryOutputListener* listener) {
        _manager.setOutputListener(listener);
    }
    void start() override;
    void queryStatistics(VuriPrintWorkingDirectoryResponderStatistics& statistics) const;

    void notifyText(const VuriPrintWorkingDirectoryText& text) override;

private:
    VuriPrintWorkingDirectoryResponder(std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
                                       const VuriStringConverter* converter);
    void _shutdownModules() override;

    responder::ZyrdrPrintWorkingDirectoryReceiver _receiver;
};

}  // namespace _zyr::driver::pwd
