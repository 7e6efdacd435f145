#pragma once
// The test server's terminal sessions: the session opens with the login,
// which makes the document root (the user's home here) the working
// directory; then each operation the client opens is served by its
// accepting endpoint inside the session, beside those still running, until
// the client logs out; then what the session's transports carried is told.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "testsupport/server/RootService.h"

namespace _zyr::driver::login::session {
class VuriLoginSessionNegotiationIntercepter;
class VuriLoginSessionOperationHandler;
}  // namespace _zyr::driver::login::session

namespace zyrtest {

class TerminalService : public RootService {
public:
    // Told of each operation when it has ended: its sequence and exit code.
    using Report = std::function<void(uint16_t sequence, uint16_t exitCode)>;
    // Told, once the session has ended, what its transports carried over
    // every operation: bytes sent and received.
    using Totals = std::function<void(uint64_t sent, uint64_t received)>;

    TerminalService(const std::string& documentRoot, bool atomic, Report report, Totals totals);
    ~TerminalService() override;

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
    _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter() const override;
    _zyr::proto::ZyrpSessionOperationHandler* operation() const override;
    uint16_t runOn(_zyr::proto::ZyrpSession* session) override;

private:
    Report _report;
    Totals _totals;
    std::unique_ptr<_zyr::driver::login::session::VuriLoginSessionOperationHandler> _handler;
    std::unique_ptr<_zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter> _intercepter;
};

}  // namespace zyrtest
