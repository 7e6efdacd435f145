// The terminal-create and connect-start requests applied to the tools API's
// settings: unset fields keep the defaults, the algorithm lists replace the
// defaults and must not be empty, the environment modifiers' words, and no
// credential in the trace.
#include "_zyr/_pi/terminal/terminals/zyr_terminal_connect_prop_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"

namespace zyr_terminal_connect_prop_setup_test {

using _zyr::_pi::terminal::zyr_terminal_connect_prop_setup;
using _zyr::_pi::terminal::zyr_terminal_create_prop_setup;
using zyr::terminal::ZyrTerminalConnectProperties;
using zyr::terminal::ZyrTerminalProperties;

class ConnectSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZYRTPIPC_CmdReqTermConnectStartConstruct(&request), 0);
        for (auto* list : {&request.crypt_method, &request.digest_method, &request.transport_char_encoding}) {
            ZYRTPIPC_DataArgSeqUint16AddValue(list, 1);
        }
    }
    void TearDown() override { ZYRTPIPC_CmdReqTermConnectStartDestruct(&request); }

    uint16_t apply() { return zyr_terminal_connect_prop_setup(&properties, &request); }

    static void setText(ZYRTPIPC_DataArgNTS& field, const char* text) { ZYRTPIPC_DataArgNTSSetValue(&field, text); }
    static void setBool(ZYRTPIPC_DataArgBool& field, bool value) {
        field.unset = 0;
        field.value = value;
    }

    __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START request{};
    ZyrTerminalConnectProperties properties;
};

TEST_F(ConnectSetup, UnsetFieldsKeepTheDefaultsAndListsReplaceThem) {
    ZYRTPIPC_DataArgSeqUint16AddValue(&request.crypt_method, 19);
    properties.addCryptMethod(5);
    setText(request.host, "example.org");  // no port: no address
    zyrtptest::TraceCapture trace;
    EXPECT_EQ(apply(), 0);
    EXPECT_EQ(properties.getHost(), "");
    EXPECT_FALSE(trace.contains("host :"));
    ASSERT_EQ(properties.getNumberOfCryptMethods(), 2u);
    EXPECT_EQ(properties.getCryptMethod(0), 1);
    EXPECT_EQ(properties.getCryptMethod(1), 19);
    const ZyrTerminalConnectProperties defaults;
    EXPECT_EQ(properties.getTransportTimeout(), defaults.getTransportTimeout());
    EXPECT_EQ(properties.isRequireServerCertSecurity(), defaults.isRequireServerCertSecurity());
    EXPECT_EQ(properties.getBandwidthLimitationSend(), defaults.getBandwidthLimitationSend());
    EXPECT_TRUE(trace.contains("transport_timeout : 0(1)"));
    EXPECT_TRUE(trace.contains("prop setup done."));
}

TEST_F(ConnectSetup, AnEmptyListEndsTheSetUpWithTheListsBeforeItApplied) {
    ZYRTPIPC_DataArgSeqUint16Destruct(&request.digest_method);
    ZYRTPIPC_DataArgSeqUint16Construct(&request.digest_method);
    request.transport_timeout.unset = 0;
    request.transport_timeout.value = 7;
    EXPECT_EQ(apply(), 22);
    EXPECT_EQ(properties.getNumberOfCryptMethods(), 1u);
    EXPECT_NE(properties.getTransportTimeout(), 7u);
}

TEST_F(ConnectSetup, OneFlagSetsTheFourWebSocketCertificateExceptions) {
    for (bool value : {true, false}) {
        setBool(request.wss_no_check_cert, value);
        ASSERT_EQ(apply(), 0);
        EXPECT_EQ(properties.isWebSocketSecureIgnoreCertCNInvalid(), value);
        EXPECT_EQ(properties.isWebSocketSecureIgnoreCertDateAndTimeInvalid(), value);
        EXPECT_EQ(properties.isWebSocketSecureIgnoreUnknownCA(), value);
        EXPECT_EQ(properties.isWebSocketSecureIgnoreRevocation(), value);
    }
}

TEST_F(ConnectSetup, EnvironmentModifiers) {
    struct Case {
        const char* text;
        uint16_t result;
        uint8_t mode;
        bool overwrite;
        const char* name;
        const char* value;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"SET OW PATH /usr/local/bin", 0, 1, true, "PATH", "/usr/local/bin", nullptr},
        {"  set   keep LANG C", 0, 1, false, "LANG", "C", nullptr},
        {"unset x TMPDIR", 0, 2, false, "TMPDIR", "", nullptr},
        {"get HOME", 0, 3, false, "HOME", "", nullptr},
        {"set ow A b c", 0, 1, true, "A", "b", nullptr},
        {"set ow LANG", 127, 0, false, nullptr, nullptr, "add_env_var_mod failure 6"},
        {"set", 127, 0, false, nullptr, nullptr, "add_env_var_mod failure 3"},
        {"unset", 127, 0, false, nullptr, nullptr, "add_env_var_mod failure 4"},
        {"get", 127, 0, false, nullptr, nullptr, "add_env_var_mod failure 5"},
        {"", 127, 0, false, nullptr, nullptr, "add_env_var_mod failure 2, "},
        {"export A=b", 127, 0, false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZyrTerminalConnectProperties fresh;
        __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START r = request;
        ZYRTPIPC_DataArgSeqNTS mods{};
        ZYRTPIPC_DataArgSeqNTSConstruct(&mods);
        ZYRTPIPC_DataArgSeqNTSAddValue(&mods, c.text);
        r.env_var_mods = mods;
        r.mcd.unset = 0;
        r.mcd.value = 4;
        zyrtptest::TraceCapture trace;
        EXPECT_EQ(zyr_terminal_connect_prop_setup(&fresh, &r), c.result);
        ZYRTPIPC_DataArgSeqNTSDestruct(&mods);
        if (c.line != nullptr) {
            EXPECT_TRUE(trace.contains(c.line));
        }
        if (c.result != 0) {
            EXPECT_FALSE(fresh.hasEnvironmentVariableModifiers());
            EXPECT_NE(fresh.getMultipleConnectionDegreeMaximum(), 4);
            continue;
        }
        EXPECT_EQ(fresh.getMultipleConnectionDegreeMaximum(), 4);
        fresh.resetEnvironmentVariableModifierIterator();
        ASSERT_TRUE(fresh.hasNextEnvironmentVariableModifier());
        uint8_t mode = 0;
        bool overwrite = false;
        std::string name, value;
        fresh.nextEnvironmentVariableModifier(mode, overwrite, name, value);
        EXPECT_EQ(std::make_tuple(mode, overwrite, name, value),
                  std::make_tuple(c.mode, c.overwrite, std::string(c.name), std::string(c.value)));
    }
}

TEST_F(ConnectSetup, CredentialsAreAppliedAndNeverTraced) {
    setText(request.username, "sentinel-user");
    setText(request.passphrase, "sentinel-secret");
    setText(request.ws_proxy, "http://u:sentinel-proxy@proxy:3128");
    setText(request.ws_proxy_bypass_list, "sentinel-bypass");
    zyrtptest::TraceCapture trace;
    ASSERT_EQ(apply(), 0);
    EXPECT_EQ(properties.getUsername(), "sentinel-user");
    EXPECT_EQ(properties.getPassphrase(), "sentinel-secret");
    EXPECT_EQ(properties.getWebSocketProxy(), "http://u:sentinel-proxy@proxy:3128");
    for (const std::string& line : trace.taken()) EXPECT_EQ(line.find("sentinel"), std::string::npos) << line;
    EXPECT_TRUE(trace.contains("passphrase : 0x"));
    EXPECT_TRUE(trace.contains("private_key_file : null(1)"));
}

TEST(CreateSetup, AppliesTheSetFields) {
    __ZYRTPIPC_CMD_REQ_TERM_CREATE request{};
    ASSERT_EQ(ZYRTPIPC_CmdReqTermCreateConstruct(&request), 0);
    ZYRTPIPC_DataArgNTSSetValue(&request.application_name, "app");
    request.statistics_log_transport.unset = 0;
    request.statistics_log_transport.value = 1;
    ZyrTerminalProperties properties;
    EXPECT_EQ(zyr_terminal_create_prop_setup(&properties, &request), 0);
    EXPECT_EQ(properties.getApplicationName(), "app");
    EXPECT_TRUE(properties.isStatisticsLogTransport());
    EXPECT_FALSE(properties.isStatisticsLogApplication());
    EXPECT_EQ(zyr_terminal_create_prop_setup(nullptr, &request), 22);
    EXPECT_EQ(zyr_terminal_connect_prop_setup(nullptr, nullptr), 22);
    ZYRTPIPC_CmdReqTermCreateDestruct(&request);
}

}  // namespace zyr_terminal_connect_prop_setup_test
