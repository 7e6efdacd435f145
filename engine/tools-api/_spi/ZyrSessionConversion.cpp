#include "engine/tools-api/_spi/ZyrSessionConversion.h"

#include "engine/operations/VuriStringConverter.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi::conversion {

using _zyr::node::ZyrnInitiatorProperties;

const std::string& transportOf(int32_t protocol, const char* clazz) {
    switch (protocol) {
        case 1:
            return ZyrnInitiatorProperties::TRANSPORT_SOCK_;
        case 2:
            return ZyrnInitiatorProperties::TRANSPORT_KELV_;
        case 3:
            return ZyrnInitiatorProperties::TRANSPORT_WS_;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__, "Unknown transport protocol.");
    }
}

const std::string& encodingOf(int32_t code, const char* clazz) {
    using C = _zyr::driver::VuriStringConverter;
    switch (code) {
        case 1:
            return C::UTF8_;
        case 2:
            return C::UTF16_;
        case 3:
            return C::UTF32_;
        case 4:
            return C::US_ASCII_;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__, "Unknown transport character encoding.");
    }
}

std::string nameOf(int32_t id, std::string (*name)(int32_t), const char* message, const char* clazz) {
    try {
        return name(id);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__, message, &e);
    }
}

void warnRelaxed(bool relaxed, const char* clazz, const char* what) {
    if (relaxed) _SEFOLogWarn(clazz, 0, __LINE__, "Security is relaxed: %s.", what);
}

void setupCommand(const command::ZyrCommandProperties& p, ZyrnInitiatorProperties& n, const char* clazz, bool tuning,
                  bool environment) {
    setupConnection(p, n, clazz, environment);
    n.setKelvExtensionBufferSize(p.getKelvExtensionBufferSize());
    if (tuning) {
        n.setKelvTargetThroughput(p.getKelvTargetThroughput());
        n.setDisableRateControl(p.isDisableRateControl());
        n.setDisableInternalPerformanceProfiling(p.isDisableInternalPerformanceProfiling());
    }
    n.setOutOfOrderHeaderMessaging(p.isOutOfOrderHeaderMessaging());
    n.setWaitForSecondaryChannelsStarted(p.isWaitForSecondaryChannelsStarted());
    n.setSkipChunkSupplier(p.isSkipChunkSupplier());
    ZyrSpiUtility::setupOperation(p._getOperationStore(), n);
    n.setApplicationName(p.getApplicationName());
    ZyrSpiUtility::setupRollingConfiguration(p.getStatisticsLogApplicationRollingConfiguration(),
                                             p.getStatisticsLogTransportRollingConfiguration(), n);
    n.setStatisticsLogApplicationSecurityEx(p.isStatisticsLogApplicationSecurityEx());
}

}  // namespace zyr::_spi::conversion
