#pragma once

#include "engine/tools-api/_prop/ZyrHostProperties.h"

namespace zyr::terminal {

// The settings of the program that runs a terminal: its application name
// and where statistics and the operations' output log go. Every accessor is
// its store's.
class ZyrTerminalProperties : private _prop::ZyrHostProperties {
public:
    ZyrTerminalProperties() = default;
    ~ZyrTerminalProperties() override = default;

    // New heap objects owned by the caller; a clone is a deep copy.
    static ZyrTerminalProperties* createInstance();
    virtual ZyrTerminalProperties* createClone() const;

    using ZyrHostProperties::getApplicationName;
    using ZyrHostProperties::getOutputLoggingPath;
    using ZyrHostProperties::getStatisticsLogApplicationRollingConfiguration;
    using ZyrHostProperties::getStatisticsLogPath;
    using ZyrHostProperties::getStatisticsLogTransportAmountOfCache;
    using ZyrHostProperties::getStatisticsLogTransportRollingConfiguration;
    using ZyrHostProperties::isOutputLogging;
    using ZyrHostProperties::isStatisticsLogApplication;
    using ZyrHostProperties::isStatisticsLogApplicationSecurityEx;
    using ZyrHostProperties::isStatisticsLogTransport;
    using ZyrHostProperties::setApplicationName;
    using ZyrHostProperties::setOutputLogging;
    using ZyrHostProperties::setStatisticsLogApplication;
    using ZyrHostProperties::setStatisticsLogApplicationRollingConfiguration;
    using ZyrHostProperties::setStatisticsLogApplicationSecurityEx;
    using ZyrHostProperties::setStatisticsLogPath;
    using ZyrHostProperties::setStatisticsLogTransport;
    using ZyrHostProperties::setStatisticsLogTransportAmountOfCache;
    using ZyrHostProperties::setStatisticsLogTransportRollingConfiguration;
};

}  // namespace zyr::terminal
