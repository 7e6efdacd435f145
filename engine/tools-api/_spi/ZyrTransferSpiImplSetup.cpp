// The conversion of a transfer's public options into the framework's option
// set: the remote side's host and port, sources and destination, the modes
// from their public bases (copy 1, overwrite 11, fail action 21) to the
// framework's from 0, the options every operation shares (in a terminal also
// its connection's bandwidth limits), every plain option unchanged, the filter rules in order, and the result-record file to
// resume from.
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/_spi/ZyrRsyncCompatibleOutput.h"
#include "engine/tools-api/_spi/ZyrSessionConversion.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTransferSpiImpl.h"
#include "engine/tools-api/_mod/VuriTransferOutputParserAPI.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtOverwriteMode;

// What both forms take of the transfer's own options.
void ZyrTransferSpiImpl::_setupTransfer(const _prop::ZyrTransferProperties& p) {
    _zyr::node::ZyrnInitiatorTransferProperties& n = _properties;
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
    for (const std::string& rule : p.getSyncExFilters()) n.addSyncExFilter(rule);
    n.setResuming(p.isResuming(), p.getResumingInfoPath(), p.getIntegrityCheckOnResume());
    _mirroring =
        n.isSyncEx() || n.getCopyMode() == ZyrdtCopyMode::SYNC || n.getOverwriteMode() == ZyrdtOverwriteMode::SYNC;
}

void ZyrTransferSpiImpl::_setup(const terminal::ZyrTerminalTransferOperationProperties& properties,
                                const terminal::ZyrTerminalProperties& t,
                                const terminal::ZyrTerminalConnectProperties& connect) {
    const _prop::ZyrTransferProperties& p = properties._getStore();
    _zyr::node::ZyrnInitiatorTransferProperties& n = _properties;
    const bool upload = _prop::ZyrTransferProperties::isLocal(p.getSourceHost());
    n.setHost(upload ? p.getDestinationHost() : p.getSourceHost());
    n.setPort(upload ? p.getDestinationPort() : p.getSourcePort());
    _setupTransfer(p);
    // The terminal form always uses the proper copy and synchronisation.
    n.setUseProperCopyAndSync(true);
    ZyrSpiUtility::setupOperation(p, n);
    conversion::setupBandwidthLimits(connect, n);
    ZyrSpiUtility::setupRollingConfiguration(t.getStatisticsLogApplicationRollingConfiguration(),
                                             t.getStatisticsLogTransportRollingConfiguration(), n);
    n.setStatisticsLogApplicationSecurityEx(t.isStatisticsLogApplicationSecurityEx());
    n.setApplicationName(t.getApplicationName());
    if (p.isResuming()) {
        if (properties.getResumingOutputParser() != nullptr) {
            _resumeParser = std::make_unique<_mod::VuriTransferOutputParserAPI>(properties.getResumingOutputParser());
        } else {
            _resumeParser = _zyr::driver::transfer::ZyrdtOutputParser::createInstance(
                p.getResumingInfoPath(), static_cast<uint32_t>(p.getNumberOfSources()));
        }
    }
}

// A command is either a transfer over its own session (one remote side) or
// a local copy (none); both sides remote is refused.
void ZyrTransferSpiImpl::_setup(const command::ZyrTransferCommandProperties& properties) {
    const _prop::ZyrTransferProperties& p = properties._getStore();
    _zyr::node::ZyrnInitiatorTransferProperties& n = _properties;
    if (p.isSyncExRsyncCompatible() && !setupRsyncCompatibleOutput(p)) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The rsync-compatible log file could not be opened (%s).",
                     p.getSyncExRsyncCompatibleLogFile().c_str());
    }
    conversion::setupCommand(properties, n, CLAZZ_, true);
    _setupTransfer(p);
    if (!n.isTransfer() && !n.isLoopback()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__, "Neither file transfer nor local copy.");
    }
    n.setUseProperCopyAndSync(p.isUseProperCopyAndSync());
    if (p.isResuming()) {
        _resumeParser = _zyr::driver::transfer::ZyrdtOutputParser::createInstance(
            p.getResumingInfoPath(), static_cast<uint32_t>(p.getNumberOfSources()));
    }
    // Progress follows the acknowledged data, and the whole transfer's needs
    // the listing ahead.
    const bool wholeProgress = ZYRRsyncCompatLogHandlerGetProgress2();
    if (!n.isNotifyAckSeq() && (ZYRRsyncCompatLogHandlerGetProgress1() || wholeProgress)) n.setNotifyAckSeq(true);
    if (!n.getAheadListing() && wholeProgress) n.setAheadListing(true);
}

}  // namespace zyr::_spi
