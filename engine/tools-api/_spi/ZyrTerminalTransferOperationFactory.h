#pragma once

#include "engine/tools-api/ZyrTerminalTransferOperation.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"

namespace zyr::_spi {

// The upload form of a transfer, around its service object.
class ZyrTerminalTransferOperationInitiatorImpl : public terminal::ZyrTerminalTransferOperationInitiator {
public:
    explicit ZyrTerminalTransferOperationInitiatorImpl(ZyrTransferSpi* spi)
        : ZyrTerminalTransferOperationInitiator(spi) {}
};

// The download form of a transfer, around its service object.
class ZyrTerminalTransferOperationResponderImpl : public terminal::ZyrTerminalTransferOperationResponder {
public:
    explicit ZyrTerminalTransferOperationResponderImpl(ZyrTransferSpi* spi)
        : ZyrTerminalTransferOperationResponder(spi) {}
};

// Makes a transfer on a terminal: an upload when the sources are local and
// the destination remote, a download the other way round; both local or
// both remote is SefoIllegalArgumentException.
class ZyrTerminalTransferOperationFactory {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrTerminalTransferOperationFactory";

    static terminal::ZyrTerminalOperation* createInstance(const terminal::ZyrTerminalOperationProperties& properties,
                                                          const ZyrTerminalOperationContext& context);
};

}  // namespace zyr::_spi
