#pragma once

#include <memory>
#include <type_traits>

#include "engine/operations/endpoint/ZyrnEndPoint.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/_spi/ZyrOperationSpiBase.h"
#include "engine/tools-api/_spi/ZyrSessionConversion.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "sefo/_std/log.h"

namespace zyr::_spi {

// The second node set of a kind that has one, else nothing.
template <class Kind>
struct ZyrInnerSetOf {
    struct type {};
};
template <class Kind>
requires requires {
    typename Kind::Inner;
}
struct ZyrInnerSetOf<Kind> {
    using type = typename Kind::Inner;
};

// The service behind one operation on remote files (the life of
// ZyrOperationSpiBase), in a terminal's session or as a command with a
// session of its own, for the Kind that says what differs (every kind is in
// ZyrFileOperationKinds.cpp): its public interface (Spi), public settings
// (Settings), node settings (Node) and the conversion of its own settings
// (setup), whether it takes a run-until deadline and the connection's
// bandwidth limits in a terminal's session (RUN_UNTIL_, BANDWIDTH_) and the session's tuning as a command (TUNING_), its
// factory of an endpoint with a session of its own (Factory), its header
// line (HEADER_, null for none; as a command only with HEADER_ALWAYS_),
// its event adapter, its confirmation
// and output adapters (void for none), its listener and handler sets (listeners,
// handlers), its rules of exit codes and reason lines (toExitCode,
// logReason), and, for a kind whose node settings refer to a second set
// (Inner), that set, kept here and filled by the kind's setup from the
// settings themselves. The terminal's rolling of the statistics logs and
// its statistics security switch go into every kind's node settings.
template <class Kind>
class ZyrFileOperationSpiImpl : public Kind::Spi, public ZyrOperationSpiBase {
public:
    using OperationKind = Kind;

    // Terminal mode: the terminal's host and port, the settings every
    // operation shares, then the kind's own.
    ZyrFileOperationSpiImpl(const typename Kind::Settings& settings, const ZyrTerminalOperationContext& context)
        : ZyrOperationSpiBase(Kind::CLAZZ_, context.endpoint, context.recordContext) {
        _properties.setHost(context.connect.getHost());
        _properties.setPort(context.connect.getPort());
        if constexpr (Kind::BANDWIDTH_) conversion::setupBandwidthLimits(context.connect, _properties);
        ZyrSpiUtility::setupOperation(settings._getStore(), _properties, Kind::RUN_UNTIL_);
        if constexpr (HAS_INNER_)
            Kind::setup(settings, _properties, _inner);
        else
            Kind::setup(settings._getStore(), _properties);
        const terminal::ZyrTerminalProperties& t = context.terminal;
        ZyrSpiUtility::setupRollingConfiguration(t.getStatisticsLogApplicationRollingConfiguration(),
                                                 t.getStatisticsLogTransportRollingConfiguration(), _properties);
        _properties.setStatisticsLogApplicationSecurityEx(t.isStatisticsLogApplicationSecurityEx());
    }
    // Command mode: the kind's own settings, then the command's whole
    // session (a kind with a second set converts both itself).
    template <class Command>
    ZyrFileOperationSpiImpl(const Command& command, ZyrRecordContext* recordContext)
        : ZyrOperationSpiBase(Kind::CLAZZ_, command, recordContext) {
        if constexpr (HAS_INNER_) {
            Kind::setupCommand(command, _properties, _inner);
        } else {
            Kind::setup(command._getStore(), _properties);
            conversion::setupCommand(command, _properties, Kind::CLAZZ_, Kind::TUNING_);
        }
    }
    ~ZyrFileOperationSpiImpl() override { _releaseEndPoint(); }

    void setEventListener(typename Kind::Listener* listener) override {
        _whilePreparable("event listener", [&] { _events = std::make_unique<typename Kind::EventAdapter>(listener); });
    }

protected:
    using Confirmation =
        std::conditional_t<std::is_void_v<typename Kind::ConfirmationAdapter>, int, typename Kind::ConfirmationAdapter>;
    std::unique_ptr<Confirmation> _confirmation;
    using Output = std::conditional_t<std::is_void_v<typename Kind::OutputAdapter>, int, typename Kind::OutputAdapter>;
    std::unique_ptr<Output> _output;

private:
    _zyr::node::ZyrnInitiatorProperties& _nodeProperties() override { return _properties; }
    // The header line (in a terminal's session only without an output
    // listener, unless the kind always writes it); a kind with targets tells
    // them its output listener.
    void _writeHeader(SEFOLogHandler* output) override {
        if constexpr (requires { Kind::announce(*this->_output, _properties); }) {
            if (this->_output) Kind::announce(*this->_output, _properties);
        }
        const bool terminalOnly = _getTerminalEndPoint() != nullptr && !this->_output;
        if (Kind::HEADER_ != nullptr && (Kind::HEADER_ALWAYS_ || terminalOnly)) {
            _SEFOOLog(output, Kind::CLAZZ_, 0, __LINE__, "%s %s:%u", Kind::HEADER_, _properties.getHost().c_str(),
                      static_cast<unsigned>(_properties.getPort()));
        }
    }
    std::unique_ptr<_zyr::node::ZyrnPoint> _createEndPoint(_zyr::node::ZyrnTerminalEndPoint* terminal,
                                                           const _zyr::node::ZyrnListeners& session,
                                                           const _zyr::node::ZyrnHandlers& questions) override {
        _listeners = Kind::listeners(_events.get(), _output.get(), session);
        _handlers = Kind::handlers(_confirmation.get(), questions);
        if (terminal != nullptr)
            return terminal->createOperationEndPoint(_properties, _listeners.get(), _handlers.get(),
                                                     this->_cancelled());
        return Kind::Factory::build(_properties, _listeners.get(), _handlers.get());
    }
    uint8_t _toExitCode(uint16_t reason) const override {
        const int own = Kind::toExitCode(reason);
        return own >= 0 ? static_cast<uint8_t>(own) : ZyrSpiUtility::toExitCode(reason);
    }
    void _logReason(uint16_t reason) const override {
        if (!Kind::logReason(reason)) ZyrSpiUtility::logReason(reason);
    }

    static constexpr bool HAS_INNER_ = requires { typename Kind::Inner; };

    // Before the node settings, which refer to it.
    typename ZyrInnerSetOf<Kind>::type _inner;
    typename Kind::Node _properties;
    std::unique_ptr<typename Kind::EventAdapter> _events;
    std::unique_ptr<typename Kind::Listeners> _listeners;
    std::unique_ptr<typename Kind::Handlers> _handlers;
};

// A kind that asks a confirmation of the public handler of its kind.
template <class Kind>
class ZyrConfirmingFileOperationSpiImpl : public ZyrFileOperationSpiImpl<Kind> {
public:
    using ZyrFileOperationSpiImpl<Kind>::ZyrFileOperationSpiImpl;

    void setInteractionHandler(typename Kind::Handler* handler) override {
        this->_whilePreparable("confirmation handler", [&] {
            this->_confirmation = std::make_unique<typename Kind::ConfirmationAdapter>(handler);
        });
    }
};

// A kind of Base whose results go to the public output listener of its
// kind, when one is given, in place of its result records.
template <class Base>
class ZyrReportingFileOperationSpiImpl : public Base {
public:
    using Base::Base;

    void setOutputListener(typename Base::OperationKind::OutputListener* listener) override {
        this->_whilePreparable("output listener", [&] {
            this->_output =
                listener == nullptr ? nullptr : std::make_unique<typename Base::OperationKind::OutputAdapter>(listener);
        });
    }
};

}  // namespace zyr::_spi
