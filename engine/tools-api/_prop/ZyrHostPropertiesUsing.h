#pragma once
// The host store's accessors that the public settings classes over it
// (terminal settings, command settings) make public.
#include "engine/tools-api/_prop/ZyrHostProperties.h"

#define ZYR_HOST_PUBLIC_ACCESSORS                                                    \
    using _prop::ZyrHostProperties::getApplicationName;                              \
    using _prop::ZyrHostProperties::getOutputLoggingPath;                            \
    using _prop::ZyrHostProperties::getStatisticsLogApplicationRollingConfiguration; \
    using _prop::ZyrHostProperties::getStatisticsLogPath;                            \
    using _prop::ZyrHostProperties::getStatisticsLogTransportAmountOfCache;          \
    using _prop::ZyrHostProperties::getStatisticsLogTransportRollingConfiguration;   \
    using _prop::ZyrHostProperties::isOutputLogging;                                 \
    using _prop::ZyrHostProperties::isStatisticsLogApplication;                      \
    using _prop::ZyrHostProperties::isStatisticsLogApplicationSecurityEx;            \
    using _prop::ZyrHostProperties::isStatisticsLogTransport;                        \
    using _prop::ZyrHostProperties::setApplicationName;                              \
    using _prop::ZyrHostProperties::setOutputLogging;                                \
    using _prop::ZyrHostProperties::setStatisticsLogApplication;                     \
    using _prop::ZyrHostProperties::setStatisticsLogApplicationRollingConfiguration; \
    using _prop::ZyrHostProperties::setStatisticsLogApplicationSecurityEx;           \
    using _prop::ZyrHostProperties::setStatisticsLogPath;                            \
    using _prop::ZyrHostProperties::setStatisticsLogTransport;                       \
    using _prop::ZyrHostProperties::setStatisticsLogTransportAmountOfCache;          \
    using _prop::ZyrHostProperties::setStatisticsLogTransportRollingConfiguration;
