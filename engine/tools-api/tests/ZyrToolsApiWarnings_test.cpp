// What the tools API tells in its log: a warning for every security check
// a terminal's settings relax, none for the strict defaults, and an INFO
// line naming the failure of a question handler that throws, never the
// answer.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/_spi/ZyrSessionAdapters.h"
#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"
#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"

namespace zyr_tools_api_warnings_test {

using zyr::terminal::ZyrTerminalConnectProperties;
using zyr::terminal::ZyrTerminalProperties;

class ToolsApiWarnings : public endpoint_log_capture::EndPointLogCapture {
protected:
    static constexpr int WARN = 4;
    static constexpr int INFO = 3;
    void create(const ZyrTerminalConnectProperties& c) {
        std::unique_ptr<zyr::_spi::ZyrTerminalSpiImpl>(
            zyr::_spi::ZyrTerminalSpiImpl::createInstance(ZyrTerminalProperties(), c, nullptr));
    }
};

TEST_F(ToolsApiWarnings, EveryRelaxedSecurityCheckIsWarnedOfAndTheDefaultsAreNot) {
    create(ZyrTerminalConnectProperties());
    EXPECT_FALSE(logged("Security is relaxed")) << all();
    ZyrTerminalConnectProperties relaxed;
    relaxed.setIgnoreCertCNInvalid(true);
    relaxed.setIgnoreUnknownCA(true);
    relaxed.setStrictHostKeyChecking(0);
    relaxed.setDisableDataIntegrityChecking(true);
    relaxed.setRequireServerCertSecurity(false);
    relaxed.setTransportProtocol(3);
    relaxed.setWebSocketSecureIgnoreCertCNInvalid(true);
    create(relaxed);
    for (const char* what : {"names another host", "unknown authority", "recorded unasked", "data-integrity",
                             "not required", "TLS certificate that names another host"}) {
        EXPECT_TRUE(logged(what, WARN)) << what << "\n" << all();
    }
}

class Refusing : public zyr::interaction::ZyrSecurityInteractionHandler {
public:
    std::string onUsernameRequested(const std::string&, const std::string&) override { return "u"; }
    std::string onPassphraseRequested(const std::string&, const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
        throw std::runtime_error("the keyboard is gone");
    }
    bool onUnknownServerKeyRequested(const std::string&, const std::string&, const std::string&, bool, bool,
                                     const std::string&) override {
        return false;
    }
};

TEST_F(ToolsApiWarnings, AThrowingQuestionHandlerGivesNoAnswerAndOneInfoLine) {
    Refusing handler;
    zyr::_spi::ZyrSessionAdapters adapters(false, nullptr);
    adapters.setSecurityInteractionHandler(&handler);
    _zyr::proto::interaction::ZyrpPassphraseInputEvent question;
    EXPECT_EQ(adapters.handlers().getPassphraseInputEventHandler()->createPerform(question), nullptr);
    EXPECT_TRUE(
        logged("Returning no response on request of pass phrase because of an user thrown exception : "
               "the keyboard is gone.",
               INFO))
        << all();
}

}  // namespace zyr_tools_api_warnings_test
