#pragma once

#include <string>

#include "engine/tools-api/_spi/ZyrOperationSpi.h"

namespace zyr::evt::transfer {
class ZyrTransferInitiatorEventListener;
class ZyrTransferResponderEventListener;
}  // namespace zyr::evt::transfer
namespace zyr::output {
class ZyrTransferInitiatorOutputListener;
class ZyrTransferResponderOutputListener;
}  // namespace zyr::output
namespace zyr::interaction {
class ZyrTransferInitiatorInteractionHandler;
class ZyrTransferResponderInteractionHandler;
}  // namespace zyr::interaction

namespace zyr::_spi {

// The service behind a public transfer: the operation's service, the
// sources added to a running upload, and each side's listener and
// questions.
class ZyrTransferSpi : public virtual ZyrOperationSpi {
public:
    virtual void addSource(const std::string& path) = 0;
    virtual void finishAddingSources() = 0;
    virtual void setInitiatorEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener) = 0;
    virtual void setResponderEventListener(evt::transfer::ZyrTransferResponderEventListener* listener) = 0;
    virtual void setInitiatorOutputListener(output::ZyrTransferInitiatorOutputListener* listener) = 0;
    virtual void setResponderOutputListener(output::ZyrTransferResponderOutputListener* listener) = 0;
    virtual void setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler) = 0;
    virtual void setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler) = 0;
};

}  // namespace zyr::_spi
