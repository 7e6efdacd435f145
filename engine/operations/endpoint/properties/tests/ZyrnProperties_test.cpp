#include "engine/operations/endpoint/properties/ZyrnProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"

using _zyr::node::ZyrnDocumentRootProperty;
using _zyr::node::ZyrnProperties;

namespace zyrn_properties_test {

struct LogLine {
    int slot;
    std::string tag;
    std::string text;
};
std::vector<LogLine> logLines;

template <int Slot>
void record(const char* tag, uint64_t, int32_t, const char* text, bool) {
    logLines.push_back({Slot, tag ? tag : "", text ? text : ""});
}
const SEFOLogging kRecording = {record<0>, record<1>, record<2>, record<3>, record<4>,
                                record<5>, record<6>, record<7>, record<8>};
void noSystemLog(int, const char*) {}

class ZyrnPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(1);
        logLines.clear();
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }
};

std::string show(bool b) {
    return b ? "true" : "false";
}
std::string show(const std::string& s) {
    return "'" + s + "'";
}
std::string show(const SEFOLogHandler* h) {
    return h == nullptr ? "null" : "handler";
}
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
std::string show(T n) {
    return std::to_string(n);
}

struct Row {
    const char* name;
    std::function<std::string(const ZyrnProperties&)> get;
    std::string defaultValue;
    std::string filledValue;
};

#define ROW(getter, def, filled)                                                       \
    {                                                                                  \
#getter, [](const ZyrnProperties& p) { return show(p.getter()); }, def, filled \
    }

// Every single setting: its default, and what fill() stores in it. The values
// filled are distinct where the type allows, so that a setter or a copy that
// writes the wrong field shows.
const std::vector<Row> kRows = {
    ROW(getBufferSize, "0", "1"),
    ROW(getInitialHeaderBlockSize, "0", "2"),
    ROW(getInitialContentBlockSize, "0", "3"),
    ROW(getMaximumHeaderBlockSize, "0", "4"),
    ROW(getMaximumContentBlockSize, "0", "5"),
    ROW(getApplicationName, "''", "'app'"),
    ROW(getMaximumConcurrentThread, "0", "6"),
    ROW(getMaximumAssignThreadKelv, "0", "7"),
    ROW(getMaximumFileSizeToSend, "-1", "8"),
    ROW(getMaximumFileSizeToRecv, "-1", "9"),
    ROW(getMaximumNumberOfFilesOnce, "0", "10"),
    ROW(getTransportTimeout, "0", "11"),
    ROW(isUseFileLock, "false", "true"),
    ROW(getFileLockRetries, "0", "12"),
    ROW(getFileLockRetryInterval, "0", "13"),
    ROW(isUseAtomicLikeSaving, "false", "true"),
    ROW(getExchangeAtomicLikeSavingParameters, "false", "false"),
    ROW(getAtomicLikeSavingPrefix, "''", "'pre'"),
    ROW(getAtomicLikeSavingSuffix, "''", "'suf'"),
    ROW(getAtomicLikeSavingRandomPrefixLength, "0", "14"),
    ROW(getAtomicLikeSavingRandomSuffixLength, "0", "15"),
    ROW(getAtomicLikeSavingTemporaryDirectory, "''", "'/tmpdir'"),
    ROW(getAtomicLikeSavingPartialDirectory, "''", "'/partial'"),
    ROW(getAtomicLikeSavingThreshold, "0", "16"),
    ROW(getAtomicLikeSavingKeepOnAbort, "false", "true"),
    ROW(getAtomicLikeSavingKeepOnPartialDirectory, "false", "false"),
    ROW(isAtomicLikeSavingRejectOverwriteRequest, "false", "true"),
    ROW(getBandwidthLimitationSend, "-1", "17"),
    ROW(getBandwidthLimitationRecv, "-1", "18"),
    ROW(getBandwidthLimitationSendConnection, "-1", "19"),
    ROW(getBandwidthLimitationRecvConnection, "-1", "-20"),
    ROW(isRequireServerCertSecurity, "false", "true"),
    ROW(isRejectFallbackServerCertSecurity, "false", "true"),
    ROW(isOCSPRevocationEnabled, "false", "true"),
    ROW(isWinLogonUserAuthentication, "false", "true"),
    ROW(isPubKeyAuthentication, "false", "true"),
    ROW(isPamAuthentication, "false", "true"),
    ROW(isLocalPasswordAuthentication, "false", "true"),
    ROW(isPubKeyAuthenticationPrior, "false", "true"),
    ROW(getStatisticsLogPath, "''", "'/stat'"),
    ROW(isStatisticsLogApplication, "false", "true"),
    ROW(isStatisticsLogApplicationRollingInFileSize, "false", "true"),
    ROW(isStatisticsLogApplicationRollingInDatePattern, "false", "false"),
    ROW(getStatisticsLogApplicationRollingFileSize, "0", "21"),
    ROW(getStatisticsLogApplicationRollingFileSizeNumberOfbackups, "0", "22"),
    ROW(getStatisticsLogApplicationRollingDatePattern, "''", "'app-pattern'"),
    ROW(isStatisticsLogApplicationSecurityEx, "false", "true"),
    ROW(isStatisticsLogTransport, "false", "true"),
    ROW(isStatisticsLogTransportRollingInFileSize, "false", "false"),
    ROW(isStatisticsLogTransportRollingInDatePattern, "false", "true"),
    ROW(getStatisticsLogTransportRollingFileSize, "0", "23"),
    ROW(getStatisticsLogTransportRollingFileSizeNumberOfbackups, "0", "24"),
    ROW(getStatisticsLogTransportRollingDatePattern, "''", "'transport-pattern'"),
    ROW(getStatisticsLogTransportAmountOfCache, "0", "25"),
    ROW(isStatisticsLogSystem, "false", "true"),
    ROW(getOutputLogHandler, "null", "handler"),
    ROW(isDisableRateControl, "false", "true"),
    ROW(isDisableInternalPerformanceProfiling, "false", "true"),
    ROW(getKelvTargetThroughput, "0", "26"),
    ROW(getTcpCongControl, "''", "'bbr'"),
    ROW(getTcpSocketSendBuffer, "0", "27"),
    ROW(getMtMemcpyNumThreads, "0", "28"),
    ROW(getMtMemcpyWaitType, "0", "-29"),
    ROW(getMtMemcpyExpirationInNsec, "0", "30"),
    ROW(getRateLimitationWrite, "0", "31"),
    ROW(getRateLimitationRead, "0", "32"),
};

#undef ROW

SEFOLogHandler* const kHandler = reinterpret_cast<SEFOLogHandler*>(&logLines);

void fill(ZyrnProperties& p) {
    p.setBufferSize(1);
    p.setInitialHeaderBlockSize(2);
    p.setInitialContentBlockSize(3);
    p.setMaximumHeaderBlockSize(4);
    p.setMaximumContentBlockSize(5);
    p.setApplicationName("app");
    p.setMaximumConcurrentThread(6);
    p.setMaximumAssignThreadKelv(7);
    p.setMaximumFileSizeToSend(8);
    p.setMaximumFileSizeToRecv(9);
    p.setMaximumNumberOfFilesOnce(10);
    p.setTransportTimeout(11);
    p.setUseFileLock(true);
    p.setFileLockRetries(12);
    p.setFileLockRetryInterval(13);
    p.setAtomicLikeSaving(true, false, "pre", "suf", 14, 15, "/tmpdir", "/partial", 16, true, false, true);
    p.setBandwidthLimitationSend(17);
    p.setBandwidthLimitationRecv(18);
    p.setBandwidthLimitationSendConnection(19);
    p.setBandwidthLimitationRecvConnection(-20);
    p.setRequireServerCertSecurity(true);
    p.setRejectFallbackServerCertSecurity(true);
    p.setOCSPRevocationEnabled(true);
    p.setWinLogonUserAuthentication(true);
    p.setPubKeyAuthentication(true);
    p.setPamAuthentication(true);
    p.setLocalPasswordAuthentication(true);
    p.setPubKeyAuthenticationPrior(true);
    p.setStatisticsLogPath("/stat");
    p.setStatisticsLogApplication(true);
    p.setStatisticsLogApplicationRolling(true, false, 21, 22, "app-pattern");
    p.setStatisticsLogApplicationSecurityEx(true);
    p.setStatisticsLogTransport(true);
    p.setStatisticsLogTransportRolling(false, true, 23, 24, "transport-pattern");
    p.setStatisticsLogTransportAmountOfCache(25);
    p.setStatisticsLogSystem(true);
    p.setOutputLogHandler(kHandler);
    p.setDisableRateControl(true);
    p.setDisableInternalPerformanceProfiling(true);
    p.setKelvTargetThroughput(26);
    p.setTcpCongControl("bbr");
    p.setTcpSocketSendBuffer(27);
    p.setMtMemcpy(28, -29, 30);
    p.setRateLimitationWrite(31);
    p.setRateLimitationRead(32);
}

void expectRows(const ZyrnProperties& p, bool filled, const std::string& context) {
    for (const Row& row : kRows) {
        EXPECT_EQ(row.get(p), filled ? row.filledValue : row.defaultValue) << context << ": " << row.name;
    }
}

// The three name lists, reached through their add, count and index getters.
struct NameList {
    const char* name;
    void (ZyrnProperties::*add)(const std::string&);
    uint32_t (ZyrnProperties::*count)() const;
    const std::string& (ZyrnProperties::*at)(uint32_t) const;
};
const NameList kNameLists[] = {
    {"encodings", &ZyrnProperties::addCharacterTransferEncoding, &ZyrnProperties::getNumberOfCharacterTransferEncodings,
     &ZyrnProperties::getCharacterTransferEncoding},
    {"digests", &ZyrnProperties::addDigestMethod, &ZyrnProperties::getNumberOfDigestMethod,
     &ZyrnProperties::getDigestMethod},
    {"ciphers", &ZyrnProperties::addCryptMethod, &ZyrnProperties::getNumberOfCryptMethod,
     &ZyrnProperties::getCryptMethod},
};

std::vector<std::string> names(const ZyrnProperties& p, const NameList& list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < (p.*list.count)(); ++i) out.push_back((p.*list.at)(i));
    return out;
}

std::string describe(const ZyrnDocumentRootProperty& d) {
    return d.getEntryName() + ":" + d.getPath() + ":" + std::to_string(d.getHomeIsolation()) +
           std::to_string(d.canRead()) + std::to_string(d.canWrite()) + std::to_string(d.canOverwrite()) +
           std::to_string(d.canDelete());
}

std::vector<std::string> roots(const ZyrnProperties& p) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < p.getNumberOfDocumentRootProperties(); ++i) {
        out.push_back(describe(*p.getDocumentRootProperty(i)));
    }
    return out;
}

TEST_F(ZyrnPropertiesTest, NewSetHasTheDefaultsAndEmptyLists) {
    ZyrnProperties p;
    expectRows(p, false, "new set");
    for (const NameList& list : kNameLists) EXPECT_EQ((p.*list.count)(), 0u) << list.name;
    EXPECT_EQ(p.getNumberOfDocumentRootProperties(), 0u);
}

TEST_F(ZyrnPropertiesTest, SettersIncludingTheGroupSettersStoreEachArgumentInItsOwnField) {
    ZyrnProperties p;
    fill(p);
    expectRows(p, true, "filled set");
}

TEST_F(ZyrnPropertiesTest, NameListsKeepOrderAndDuplicatesAndThrowAtTheEnd) {
    for (const NameList& list : kNameLists) {
        ZyrnProperties p;
        EXPECT_THROW((p.*list.at)(0), std::out_of_range) << list.name;
        (p.*list.add)("sha256");
        (p.*list.add)("md5");
        (p.*list.add)("sha256");
        EXPECT_EQ(names(p, list), (std::vector<std::string>{"sha256", "md5", "sha256"})) << list.name;
        EXPECT_THROW((p.*list.at)(3), std::out_of_range) << list.name;
        for (const NameList& other : kNameLists) {
            if (&other != &list) {
                EXPECT_EQ((p.*other.count)(), 0u) << list.name << " leaked into " << other.name;
            }
        }
    }
}

TEST_F(ZyrnPropertiesTest, DocumentRootsAreAddedWithTheirPermissionsAndLogged) {
    ZyrnProperties p;
    EXPECT_THROW(p.getDocumentRootProperty(0), std::out_of_range);
    p.addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
    p.addDocumentRootProperty("home", "/home", true, false, true, false, true);
    EXPECT_EQ(roots(p), (std::vector<std::string>{"pub:/srv/pub:01000", "home:/home:10101"}));
    EXPECT_THROW(p.getDocumentRootProperty(2), std::out_of_range);

    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0].slot, 2);
    EXPECT_EQ(logLines[0].tag, "_zyr::node::ZyrnProperties");
    EXPECT_EQ(logLines[0].text, "add_docroot_prop [pub, /srv/pub, home_iso=0, r=1, w=0, o=0, d=0]");
    EXPECT_EQ(logLines[1].text, "add_docroot_prop [home, /home, home_iso=1, r=0, w=1, o=0, d=1]");

    // The entry on its own: permissions start false and are set in
    // read, write, overwrite, delete order; a clone is independent.
    EXPECT_EQ(describe(ZyrnDocumentRootProperty()), "::00000");
    ZyrnDocumentRootProperty entry("n", "/p", true);
    EXPECT_EQ(describe(entry), "n:/p:10000");
    entry.setAccessPermission(true, true, false, false);
    std::unique_ptr<ZyrnDocumentRootProperty> clone(entry.createClone());
    entry.setAccessPermission(false, false, true, true);
    EXPECT_EQ(describe(*clone), "n:/p:11100");
    EXPECT_EQ(describe(entry), "n:/p:10011");
}

TEST_F(ZyrnPropertiesTest, EveryKindOfCopyIsDeepAndOutlivesItsSource) {
    auto source = std::make_unique<ZyrnProperties>();
    fill(*source);
    source->addCharacterTransferEncoding("UTF-8");
    source->addDigestMethod("SHA-256");
    source->addCryptMethod("AES256/CBC");
    source->addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
    source->addDocumentRootProperty("home", "/home", true, true, true, true, true);
    const std::vector<std::string> sourceRoots = roots(*source);

    ZyrnProperties copied(*source);
    std::unique_ptr<ZyrnProperties> cloned(source->createClone());
    // Targets that already hold entries: every list is replaced, not merged.
    auto occupied = [] {
        ZyrnProperties p;
        for (const char* c : {"a", "b", "c"}) p.addCryptMethod(c);
        p.addDigestMethod("MD5");
        p.addDocumentRootProperty("old", "/old", false, false, false, false, true);
        return p;
    };
    ZyrnProperties assigned = occupied();
    assigned = *source;
    ZyrnProperties loaded = occupied();
    loaded.load(*source);

    const std::pair<const char*, ZyrnProperties*> copies[] = {
        {"copy constructor", &copied}, {"createClone", cloned.get()}, {"operator=", &assigned}, {"load", &loaded}};
    for (const auto& [how, copy] : copies) {
        expectRows(*copy, true, how);
        for (const NameList& list : kNameLists) EXPECT_EQ(names(*copy, list), names(*source, list)) << how;
        EXPECT_EQ(roots(*copy), sourceRoots) << how;
        EXPECT_NE(copy->getDocumentRootProperty(0), source->getDocumentRootProperty(0)) << how;
        copy->getDocumentRootProperty(0)->setAccessPermission(false, false, false, true);
    }
    EXPECT_EQ(roots(*source), sourceRoots);

    source.reset();
    for (const auto& [how, copy] : copies) {
        EXPECT_EQ(roots(*copy), (std::vector<std::string>{"pub:/srv/pub:00001", sourceRoots[1]})) << how;
    }

    // Assigning a new set returns every setting to its default.
    assigned = ZyrnProperties();
    expectRows(assigned, false, "assigned a new set");
    EXPECT_EQ(assigned.getNumberOfCryptMethod(), 0u);
    EXPECT_EQ(assigned.getNumberOfDocumentRootProperties(), 0u);

    // Copying a set onto itself keeps its entries.
    ZyrnProperties& self = loaded;
    loaded = self;
    loaded.load(self);
    EXPECT_EQ(loaded.getNumberOfDocumentRootProperties(), 2u);
    EXPECT_EQ(loaded.getNumberOfCryptMethod(), 1u);
}

TEST_F(ZyrnPropertiesTest, HandOverIsRefusedLoggedAndLeavesTheObjectAlone) {
    ZyrnProperties p;
    p.setApplicationName("app");
    p.addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
    ZyrnDocumentRootProperty entry("n", "/p", false);
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"_zyr::node::ZyrnProperties", [&] { p.exportViaIPCIOFilter(nullptr); }},
        {"_zyr::node::ZyrnProperties", [&] { p.exportViaIPCIOFilterEx(nullptr); }},
        {"_zyr::node::ZyrnProperties", [&] { p.importViaIPCIOFilter(nullptr); }},
        {"_zyr::node::ZyrnDocumentRootProperty", [&] { entry.exportViaIPCIOFilter(nullptr); }},
        {"_zyr::node::ZyrnDocumentRootProperty", [&] { entry.importViaIPCIOFilter(nullptr); }},
    };
    for (const auto& [clazz, refuse] : refusals) {
        logLines.clear();
        try {
            refuse();
            ADD_FAILURE() << clazz << ": no exception";
        } catch (const _zyr::ipc::ZyrInterProcessException& e) {
            EXPECT_NE(std::string(e.what()).find(clazz), std::string::npos) << e.what();
        }
        ASSERT_EQ(logLines.size(), 1u) << clazz;
        EXPECT_EQ(logLines[0].tag, clazz);
        EXPECT_EQ(logLines[0].text, "Internal error.");
    }
    EXPECT_EQ(p.getApplicationName(), "app");
    EXPECT_EQ(roots(p), (std::vector<std::string>{"pub:/srv/pub:01000"}));
    EXPECT_EQ(describe(entry), "n:/p:00000");
}

TEST(ZyrnPropertiesRecording, LoadingSetsTheApplicationAndTransportGroupsOnly) {
    _zyr::util::ZyruStatisticsRecorderDefaultParameters p("/b", "i");
    p.setSystemRecording(true, false, false, 11, 12, "s");
    p.setChannelIndex(4);
    ZyrnProperties properties;
    properties.setStatisticsLogApplication(true);
    properties.setStatisticsLogApplicationRolling(true, false, 1024, 2, "a");
    properties.setStatisticsLogTransport(true);
    properties.setStatisticsLogTransportRolling(false, true, 7, 8, "t");
    properties.setStatisticsLogSystem(true);
    properties.setStatisticsLogTransportAmountOfCache(5);
    _zyr::node::loadRecordingProperties(p, properties);
    EXPECT_TRUE(p.isRecordApplicationStatistics());
    EXPECT_TRUE(p.isRecordApplicationStatisticsRollingInFileSize());
    EXPECT_FALSE(p.isRecordApplicationStatisticsRollingInDatePattern());
    EXPECT_EQ(p.getRecordApplicationStatisticsRollingFileSize(), 1024);
    EXPECT_EQ(p.getRecordApplicationStatisticsRollingFileSizeNumberOfBackups(), 2);
    EXPECT_EQ(p.getRecordApplicationStatisticsRollingDatePattern(), "a");
    EXPECT_TRUE(p.isRecordTransportStatistics());
    EXPECT_FALSE(p.isRecordTransportStatisticsRollingInFileSize());
    EXPECT_TRUE(p.isRecordTransportStatisticsRollingInDatePattern());
    EXPECT_EQ(p.getRecordTransportStatisticsRollingFileSize(), 7);
    EXPECT_EQ(p.getRecordTransportStatisticsRollingFileSizeNumberOfBackups(), 8);
    EXPECT_EQ(p.getRecordTransportStatisticsRollingDatePattern(), "t");
    EXPECT_EQ(p.getRecordTransportStatisticsAmountOfCache(), 0);
    EXPECT_TRUE(p.isRecordSystemStatistics());
    EXPECT_EQ(p.getRecordSystemStatisticsRollingFileSize(), 11);
    EXPECT_EQ(p.getChannelIndex(), 4);
    EXPECT_EQ(p.getBaseDestination(), "/b");
}

}  // namespace zyrn_properties_test
