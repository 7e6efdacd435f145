// The conversion of a terminal's public settings into its endpoint's node
// settings: the coded transport, encodings, digests and ciphers become the
// node's names, every other value passes unchanged. A relaxed security
// setting is passed on as asked, with a warning.
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/tools-api/_spi/ZyrSessionConversion.h"
#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"

namespace zyr::_spi {

void ZyrTerminalSpiImpl::_setup(const terminal::ZyrTerminalProperties& t,
                                const terminal::ZyrTerminalConnectProperties& p) {
    _zyr::node::ZyrnInitiatorProperties& n = _properties;
    n.setStatisticsLogPath(t.getStatisticsLogPath());
    n.setStatisticsLogApplication(t.isStatisticsLogApplication());
    n.setStatisticsLogTransport(t.isStatisticsLogTransport());
    n.setOutputLogging(t.isOutputLogging());
    n.setApplicationName(t.getApplicationName());

    conversion::setupConnection(p, n, CLAZZ_);
    n.setMultipleConnectionDegreeMaximum(p.getMultipleConnectionDegreeMaximum());
    using Features = _zyr::proto::ZyrpProtocolVersionUtility;
    for (int32_t feature : {Features::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, Features::FEATURE_CP_DEREF_SRC_,
                            Features::FEATURE_TRANSFER_NO_DEAD_SYMLINK_})
        _properties.addFeaturesToCompromise(feature);
    _terminalProperties.reset(t.createClone());
    // The endpoint's settings are the passphrase's one owner here: the copy
    // handed to the operations has none.
    _connectProperties.reset(p.createClone());
    _connectProperties->setPassphrase(std::string());
}

}  // namespace zyr::_spi
