// The public settings of a terminal, its connection and its transfers: the
// defaults, the refusals (which name the store and change nothing), and
// clones that are deep copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/tools-api/output/parser/ZyrTransferOutputParser.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr_tools_api_properties_test {

using zyr::terminal::ZyrTerminalConnectProperties;
using zyr::terminal::ZyrTerminalProperties;
using zyr::terminal::ZyrTerminalTransferOperationProperties;

// Runs refused, which must throw E naming clazz.
template <class E, class F>
void expectRefusal(F refused, const char* clazz) {
    try {
        refused();
        ADD_FAILURE() << "not refused";
    } catch (const E& e) {
        EXPECT_EQ(e.getClazzName(), clazz);
        EXPECT_EQ(e.getMessages(), "");
    }
}

constexpr const char* SESSION_STORE = "zyr::_prop::ZyrSessionProperties";
constexpr const char* TRANSFER_STORE = "zyr::_prop::ZyrTransferProperties";

TEST(ToolsApiConnectProperties, StartWithTheirDefaultsAndCheckEveryCertificateStrictly) {
    const ZyrTerminalConnectProperties p;
    ASSERT_EQ(p.getNumberOfTransportCharacterEncodings(), 1u);
    EXPECT_EQ(p.getTransportCharacterEncoding(0), 1);
    ASSERT_EQ(p.getNumberOfDigestMethods(), 2u);
    EXPECT_EQ(p.getDigestMethod(0), 1);
    EXPECT_EQ(p.getDigestMethod(1), 2);
    ASSERT_EQ(p.getNumberOfCryptMethods(), 2u);
    EXPECT_EQ(p.getCryptMethod(0), 1);
    EXPECT_EQ(p.getCryptMethod(1), 2);
    EXPECT_EQ(p.getTransportProtocol(), 1);
    EXPECT_EQ(p.getStrictHostKeyChecking(), 2);
    EXPECT_EQ(p.getTransportTimeout(), 180u);
    EXPECT_EQ(p.getKelvPort(), 65520);
    EXPECT_EQ(p.getBandwidthLimitationSend(), 100000000000);
    EXPECT_EQ(p.getBandwidthLimitationRecvConnection(), 100000000000);
    // A certificate naming another host is refused unless the caller says so.
    EXPECT_FALSE(p.isIgnoreCertCNInvalid());
    EXPECT_FALSE(p.isWebSocketSecureIgnoreCertCNInvalid());
    EXPECT_TRUE(p.isRequireServerCertSecurity());
    EXPECT_TRUE(p.isRejectFallbackServerCertSecurity());
    EXPECT_FALSE(p.isDisableDataIntegrityChecking());
}

TEST(ToolsApiConnectProperties, RefuseCodesOutsideTheirTablesAndKeepWhatTheyHad) {
    ZyrTerminalConnectProperties p;
    using IA = sefo::_rt::SefoIllegalArgumentException;
    expectRefusal<IA>([&] { p.addDigestMethod(13); }, SESSION_STORE);
    expectRefusal<IA>([&] { p.addDigestMethod(-1); }, SESSION_STORE);
    expectRefusal<IA>([&] { p.addCryptMethod(22); }, SESSION_STORE);
    expectRefusal<IA>([&] { p.addTransportCharacterEncoding(5); }, SESSION_STORE);
    expectRefusal<IA>([&] { p.setTransportProtocol(0); }, SESSION_STORE);
    expectRefusal<IA>([&] { p.setStrictHostKeyChecking(3); }, SESSION_STORE);
    EXPECT_EQ(p.getNumberOfDigestMethods(), 2u);
    EXPECT_EQ(p.getStrictHostKeyChecking(), 2);
    p.addDigestMethod(1);
    EXPECT_EQ(p.getNumberOfDigestMethods(), 2u);
    p.clearCryptMethods();
    expectRefusal<IA>([&] { p.getCryptMethod(0); }, SESSION_STORE);
    expectRefusal<sefo::_rt::SefoIllegalStateException>([&] { p.nextPrivateKeyfile(); }, SESSION_STORE);
}

TEST(ToolsApiConnectProperties, ClonesAreDeepAndIndependent) {
    ZyrTerminalConnectProperties p;
    p.clearDigestMethods();
    p.addDigestMethod(9);
    p.addDigestMethod(0);
    p.addCryptMethod(19);
    p.addPrivateKeyFile("/k/a");
    p.addPrivateKeyFile("/k/a");
    p.addPrivateKeyFile("/k/../k/a");
    p.addEnvironmentVariableModifier(1, true, "N", "v");
    p.addEnvironmentVariableModifier(1, true, "N", "v");
    p.setPassphrase("secret");
    std::unique_ptr<ZyrTerminalConnectProperties> clone(p.createClone());
    p.addDigestMethod(3);
    p.setPassphrase("other");
    ASSERT_EQ(clone->getNumberOfDigestMethods(), 2u);
    EXPECT_EQ(clone->getDigestMethod(0), 9);
    EXPECT_EQ(clone->getDigestMethod(1), 0);
    EXPECT_EQ(clone->getCryptMethod(2), 19);
    EXPECT_EQ(clone->getPassphrase(), "secret");
    clone->resetPrivateKeyFileIterator();
    EXPECT_EQ(clone->nextPrivateKeyfile(), "/k/a");
    EXPECT_EQ(clone->nextPrivateKeyfile(), "/k/../k/a");
    EXPECT_FALSE(clone->hasNextPrivateKeyFile());
    int modifiers = 0;
    clone->resetEnvironmentVariableModifierIterator();
    while (clone->hasNextEnvironmentVariableModifier()) {
        uint8_t command = 0;
        bool overwrite = false;
        std::string name, value;
        clone->nextEnvironmentVariableModifier(command, overwrite, name, value);
        EXPECT_EQ(name + "=" + value, "N=v");
        ++modifiers;
    }
    EXPECT_EQ(modifiers, 2);
}

TEST(ToolsApiTerminalProperties, StartWithoutStatisticsOrOutputLog) {
    const ZyrTerminalProperties p;
    EXPECT_EQ(p.getApplicationName(), "");
    EXPECT_FALSE(p.isStatisticsLogApplication());
    EXPECT_TRUE(p.isStatisticsLogApplicationSecurityEx());
    EXPECT_FALSE(p.isStatisticsLogTransport());
    EXPECT_FALSE(p.isOutputLogging());
    EXPECT_EQ(p.getOutputLoggingPath(), "");
}

TEST(ToolsApiTransferProperties, StartWithTheCommonAndTransferDefaults) {
    const ZyrTerminalTransferOperationProperties p;
    EXPECT_EQ(p.getBufferSize(), 1073741824u);
    EXPECT_EQ(p.getMaximumFileSizeToSend(), -1);
    EXPECT_EQ(p.getInitialContentBlockSize(), 524288u);
    EXPECT_EQ(p.getMaximumNumberOfFilesOnce(), 50u);
    EXPECT_TRUE(p.isUseFileLock());
    EXPECT_EQ(p.getAtomicLikeSavingPrefix(), "NONE");
    EXPECT_EQ(p.getAtomicLikeSavingSuffix(), ".tmp");
    EXPECT_EQ(p.getAtomicLikeSavingThreshold(), 102400);
    EXPECT_EQ(p.getRunTimeLimitation(), -1);
    EXPECT_EQ(p.getCopyMode(), 1);
    EXPECT_EQ(p.getOverwriteMode(), 12);
    EXPECT_EQ(p.getFailAction(), 21);
    EXPECT_EQ(p.getFileIOExtensionPreAllocation(), 1);
    EXPECT_EQ(p.getBwLimit(), -1);
    EXPECT_EQ(p.getNumberOfSources(), 0u);
    EXPECT_TRUE(ZyrTerminalTransferOperationProperties::isLocal(""));
    EXPECT_FALSE(ZyrTerminalTransferOperationProperties::isLocal("h"));
    struct tm untouched {};
    untouched.tm_year = 77;
    struct tm out = untouched;
    EXPECT_FALSE(p.queryRunUntil(&out));
    EXPECT_EQ(out.tm_year, 77);
}

TEST(ToolsApiTransferProperties, RefuseModesOutsideTheirRanges) {
    ZyrTerminalTransferOperationProperties p;
    using IA = sefo::_rt::SefoIllegalArgumentException;
    for (int32_t v : {0, 6}) expectRefusal<IA>([&] { p.setCopyMode(v); }, TRANSFER_STORE);
    for (int32_t v : {10, 16}) expectRefusal<IA>([&] { p.setOverwriteMode(v); }, TRANSFER_STORE);
    expectRefusal<IA>([&] { p.setFailAction(23); }, TRANSFER_STORE);
    for (int32_t v : {-1, 3}) expectRefusal<IA>([&] { p.setFileIOExtensionPreAllocation(v); }, TRANSFER_STORE);
    expectRefusal<IA>([&] { p.getSource(0); }, TRANSFER_STORE);
    for (int32_t v = 1; v <= 5; ++v) p.setCopyMode(v);
    EXPECT_EQ(p.getCopyMode(), 5);
    EXPECT_EQ(p.getOverwriteMode(), 12);
}

TEST(ToolsApiTransferProperties, IntegrityCheckOnResumeAndRsyncCompatibilityExcludeEachOther) {
    using IA = sefo::_rt::SefoIllegalArgumentException;
    ZyrTerminalTransferOperationProperties first;
    first.setResuming(true, "r", true);
    expectRefusal<IA>([&] { first.setSyncExRsyncCompatible(true); }, TRANSFER_STORE);
    ZyrTerminalTransferOperationProperties second;
    second.setSyncExRsyncCompatible(true);
    EXPECT_TRUE(second.isSyncEx());
    expectRefusal<IA>([&] { second.setResuming(true, "r", true); }, TRANSFER_STORE);
    second.setResuming(true, "r", false);
    second.setSyncExRsyncCompatible(false);
    EXPECT_TRUE(second.isSyncEx());
}

class NoRecords : public zyr::output::parser::ZyrTransferOutputParser {
public:
    void reset() override {}
    zyr::output::parser::ZyrTransferOutputHeader* createNextHeader() override { return nullptr; }
    zyr::output::parser::ZyrTransferOutputRecord* createNextRecord() override { return nullptr; }
};

// Resuming needs a parser and a parser resuming; the path form forgets it,
// and a clone borrows the same parser.
TEST(ToolsApiTransferProperties, TheParserFormOfResumingPairsTheSwitchWithAParser) {
    constexpr const char* FACADE = "zyr::terminal::ZyrTerminalTransferOperationProperties";
    using IA = sefo::_rt::SefoIllegalArgumentException;
    NoRecords parser;
    ZyrTerminalTransferOperationProperties p;
    expectRefusal<IA>(
        [&] { p.setResuming(true, static_cast<zyr::output::parser::ZyrTransferOutputParser*>(nullptr), false); },
        FACADE);
    expectRefusal<IA>([&] { p.setResuming(false, &parser, false); }, FACADE);
    p.setResuming(true, &parser, false);
    EXPECT_TRUE(p.isResuming());
    EXPECT_EQ(p.getResumingInfoPath(), "");
    std::unique_ptr<ZyrTerminalTransferOperationProperties> clone(
        static_cast<ZyrTerminalTransferOperationProperties*>(p.createClone()));
    EXPECT_EQ(clone->getResumingOutputParser(), &parser);
    p.setResuming(true, std::string("records"), false);
    EXPECT_EQ(p.getResumingOutputParser(), nullptr);
    EXPECT_EQ(p.getResumingInfoPath(), "records");
}

// The mode, owner and group texts are checked as the transfer reads them
// and a refused one keeps the old value; the rule that excludes the work
// files stands for their names.
TEST(ToolsApiTransferProperties, TextsAndRulesAreReadBeforeTheyAreKept) {
    ZyrTerminalTransferOperationProperties p;
    p.setModeModifiers("Du+rwx,Fgo-w");
    EXPECT_THROW(p.setModeModifiers("u+rwq"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(p.getModeModifiers(), "Du+rwx,Fgo-w");
    p.setUsermap("alice:bob,0-99:nobody");
    EXPECT_THROW(p.setUsermap("nocolon"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(p.getUsermap(), "alice:bob,0-99:nobody");
    EXPECT_THROW(p.setGroupmap("g"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(p.addSyncExFilter("frobnicate x"), sefo::_rt::SefoIllegalArgumentException);
    p.addSyncExFilter("- *.o");
    p.addSyncExFilter("-,Z");
    p.addSyncExFilter("+ keep");
    p.addSyncExFilter("-,Z");
    p.addSyncExFilter("-,Z");
    p.addSyncExFilter("-,Z");
    const std::vector<std::string> rules = p._getStore().getSyncExFilters();
    ASSERT_EQ(rules.size(), 10u);
    EXPECT_EQ(rules[0], "- *.o");
    EXPECT_EQ(rules[1], "exclude .zyr.out");
    EXPECT_EQ(rules[4], "exclude .zyr.statistics.*");
    EXPECT_EQ(rules[5], "+ keep");
    EXPECT_EQ(rules[6], "exclude _zyr.out");
}

TEST(ToolsApiTransferProperties, ClonesCarryEveryOptionAndStayIndependent) {
    ZyrTerminalTransferOperationProperties p;
    p.addSource("/a b");
    p.setDestinationHost("h", 22);
    p.setFileIOExtensionLocalAlignment(4096);
    p.setFileIOExtensionAlignmentIOThreshold(7);
    p.setBufferSize(99);
    struct tm until {};
    until.tm_year = 130;
    p.setRunUntil(&until);
    std::unique_ptr<ZyrTerminalTransferOperationProperties> clone(
        static_cast<ZyrTerminalTransferOperationProperties*>(p.createClone()));
    p.addSource("/later");
    p.setBufferSize(1);
    EXPECT_EQ(clone->getNumberOfSources(), 1u);
    EXPECT_EQ(clone->getSource(0), "/a b");
    EXPECT_EQ(clone->getDestinationHost(), "h");
    EXPECT_EQ(clone->getFileIOExtensionLocalAlignment(), 4096u);
    EXPECT_EQ(clone->getFileIOExtensionAlignmentIOThreshold(), 7);
    EXPECT_EQ(clone->getBufferSize(), 99u);
    struct tm out {};
    ASSERT_TRUE(clone->queryRunUntil(&out));
    EXPECT_EQ(out.tm_year, 130);
    clone->setNoApplicationIO(true, 3, 4, 5);
    EXPECT_TRUE(clone->isNoApplicationIO());
    EXPECT_FALSE(p.isNoApplicationIO());
}

}  // namespace zyr_tools_api_properties_test
