#pragma once

#include <string>

#include "engine/tools-api/ZyrTerminalOperation.h"

namespace zyr::_spi {
class ZyrTransferSpi;
}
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

namespace zyr::terminal {

// A transfer in a terminal's session: the upload form (initiator) or the
// download form (responder), by where its sources and destination are.
class ZyrTerminalTransferOperation : public ZyrTerminalOperation {
protected:
    ZyrTerminalTransferOperation(_spi::ZyrTransferSpi* spi);
    _spi::ZyrTransferSpi& _transfer() const;

private:
    _spi::ZyrTransferSpi* _typed;
};

// An upload: local sources to the server. With appendable sources, more can
// be added while it runs, until finishAddingSources.
class ZyrTerminalTransferOperationInitiator : public ZyrTerminalTransferOperation {
public:
    void addSource(const std::string& path);
    void finishAddingSources();
    void setEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener);
    // With an output listener the results go to it instead of the result
    // records of the output log.
    void setOutputListener(output::ZyrTransferInitiatorOutputListener* listener);
    void setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler);

protected:
    using ZyrTerminalTransferOperation::ZyrTerminalTransferOperation;
};

// A download: the server's sources to a local destination.
class ZyrTerminalTransferOperationResponder : public ZyrTerminalTransferOperation {
public:
    void setEventListener(evt::transfer::ZyrTransferResponderEventListener* listener);
    void setOutputListener(output::ZyrTransferResponderOutputListener* listener);
    void setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler);

protected:
    using ZyrTerminalTransferOperation::ZyrTerminalTransferOperation;
};

}  // namespace zyr::terminal
