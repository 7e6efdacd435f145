#include "engine/tools-api/_spi/ZyrTerminalTransferOperationFactory.h"

#include <memory>

#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi {

terminal::ZyrTerminalOperation* ZyrTerminalTransferOperationFactory::createInstance(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context) {
    const auto& transfer = static_cast<const terminal::ZyrTerminalTransferOperationProperties&>(properties);
    const bool localSource = terminal::ZyrTerminalTransferOperationProperties::isLocal(transfer.getSourceHost());
    const bool localDestination =
        terminal::ZyrTerminalTransferOperationProperties::isLocal(transfer.getDestinationHost());
    if (localSource == localDestination) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    std::unique_ptr<ZyrTransferSpiImpl> spi(ZyrTransferSpiImpl::createInstance(
        transfer, context.terminal, context.connect, context.endpoint, context.recordContext));
    spi->setOperationEventListener(context.operationListener);
    spi->setApplicationStatisticsListener(context.applicationStatisticsListener);
    terminal::ZyrTerminalOperation* operation =
        localSource ? static_cast<terminal::ZyrTerminalOperation*>(
                          ZyrSpiUtility::allocate<ZyrTerminalTransferOperationInitiatorImpl>(
                              "zyr::_spi::ZyrTerminalTransferOperationInitiatorImpl", spi.get()))
                    : ZyrSpiUtility::allocate<ZyrTerminalTransferOperationResponderImpl>(
                          "zyr::_spi::ZyrTerminalTransferOperationResponderImpl", spi.get());
    spi.release();
    return operation;
}

}  // namespace zyr::_spi
