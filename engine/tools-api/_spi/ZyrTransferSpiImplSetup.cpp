// The conversion of a transfer's public options into the framework's option
// set: the remote side's host and port, sources and destination, the modes
// from their public bases (copy 1, overwrite 11, fail action 21) to the
// framework's from 0, the options every operation shares, every plain option
// unchanged, the filter rules in order, and the result-record file to
// resume from.
#include "engine/tools-api/ZyrTerminalProperties.h"
#include "engine/tools-api/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/tools-api/_mod/VuriTransferOutputParserAPI.h"
#include "engine/transfer/ZyrdtOutputParser.h"

namespace zyr::_spi {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtOverwriteMode;

void ZyrTransferSpiImpl::_setup(const terminal::ZyrTerminalTransferOperationProperties& properties,
                                const terminal::ZyrTerminalProperties& t) {
    const _prop::ZyrTransferProperties& p = properties._getStore();
    _zyr::node::ZyrnInitiatorTransferProperties& n = _properties;
    const bool upload = _prop::ZyrTransferProperties::isLocal(p.getSourceHost());
    n.setHost(upload ? p.getDestinationHost() : p.getSourceHost());
    n.setPort(upload ? p.getDestinationPort() : p.getSourcePort());
    ZyrSpiUtility::setupTransferTarget(p, n);
#define ZYR_TRANSFER_CONVERT(type, field, getter, setter, initial) n.setter(p.getter());
    ZYR_TRANSFER_OPTIONS(ZYR_TRANSFER_CONVERT)
#undef ZYR_TRANSFER_CONVERT
    n.setModsPlus(p.getModePlus());
    n.setModeModifiers(p.getModeModifiers());
    n.setUsermap(p.getUsermap());
    n.setGroupmap(p.getGroupmap());
    n.setSyncExRsyncCompatible(p.isSyncExRsyncCompatible());
    n.setSyncExRsyncCompatibleLogQuiet(p.isSyncExRsyncCompatibleLogQuiet());
    n.setFileIOExtensionPreAllocation(p.getFileIOExtensionPreAllocation());
    // The terminal form always uses the proper copy and synchronisation.
    n.setUseProperCopyAndSync(true);
    for (const std::string& rule : p.getSyncExFilters()) n.addSyncExFilter(rule);
    ZyrSpiUtility::setupOperation(p, n);
    ZyrSpiUtility::setupRollingConfiguration(t.getStatisticsLogApplicationRollingConfiguration(),
                                             t.getStatisticsLogTransportRollingConfiguration(), n);
    n.setStatisticsLogApplicationSecurityEx(t.isStatisticsLogApplicationSecurityEx());
    n.setApplicationName(t.getApplicationName());
    n.setResuming(p.isResuming(), p.getResumingInfoPath(), p.getIntegrityCheckOnResume());
    if (p.isResuming()) {
        if (properties.getResumingOutputParser() != nullptr) {
            _resumeParser = std::make_unique<_mod::VuriTransferOutputParserAPI>(properties.getResumingOutputParser());
        } else {
            _resumeParser = _zyr::driver::transfer::ZyrdtOutputParser::createInstance(
                p.getResumingInfoPath(), static_cast<uint32_t>(p.getNumberOfSources()));
        }
    }
    _mirroring =
        n.isSyncEx() || n.getCopyMode() == ZyrdtCopyMode::SYNC || n.getOverwriteMode() == ZyrdtOverwriteMode::SYNC;
}

}  // namespace zyr::_spi
