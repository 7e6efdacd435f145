/*
 * Checks that a ZyrdtProperties snapshot answers with what its sources held when it was set up. A
 * test writes into the handler's values (t.v), the session (t.parts.session) or the node's
 * properties (t.node), then calls setup(), and reads the result back through the getters. The
 * inputs have to be in place before that call, because setup() is what carries them into the
 * snapshot. Set-up can also refuse its input by throwing, and the tests then look at the exception
 * or at what the snapshot holds afterwards.
 */
#include "engine/transfer/ZyrdtProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMap.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMap.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFailActionMode;
using _zyr::driver::transfer::ZyrdtOverwriteMode;
using _zyr::driver::transfer::ZyrdtProperties;
using sefo::_rt::SefoIllegalStateException;

namespace zyrdt_properties_test {

// A snapshot over a driver whose handler answers from a table of values.
struct Snapshot : zyrdttest::SnapshotParts<ZyrdtProperties> {
    // Builds the driver only at this call, after the test has written its inputs. A throw from
    // _setup passes through to the test, which the refusal tests rely on.
    void setup() { properties._setup(newDriver(), node, nullptr); }
};

TEST(ZyrdtProperties, ASnapshotNeverSetUpIsForceAndEmptyAndHasNoMaps) {
    Snapshot t;
    ZyrdtProperties& properties = t.properties;
    EXPECT_EQ(properties.getOverwriteMode(), ZyrdtOverwriteMode::FORCE);
    EXPECT_STREQ(properties.getOverwriteModeAsString(), "FORCE");
    EXPECT_EQ(properties.getCopyMode(), ZyrdtCopyMode::ALLCOPY);
    EXPECT_FALSE(properties.isSyncEx());
    EXPECT_EQ(properties.getSyncExMaximumFileSize(), 0);
    EXPECT_EQ(properties.getDigestMethod(), "");
    EXPECT_TRUE(properties.getSyncExFileFilterList().empty());
    // The filter list above answers empty without a set-up, but the two map getters throw until
    // one has filled them.
    EXPECT_THROW(properties.getUsermaps(), SefoIllegalStateException);
    EXPECT_THROW(properties.getGroupmaps(), SefoIllegalStateException);

    // A set-up that fails on a null driver must not count as one: the maps stay unavailable
    // afterwards.
    EXPECT_THROW(properties._setup(nullptr, t.node, nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(properties.getUsermaps(), SefoIllegalStateException);
}

// Each switch set alone at its source turns on its own option and no other.
struct SwitchRow {
    // Shown in the failure trace, since a lambda and a member pointer would not tell the reader
    // which row failed.
    const char* name;
    // Runs before setup(), so it changes a source and not the snapshot.
    std::function<void(Snapshot&)> set;
    bool (ZyrdtProperties::*get)() const;
};

// The table is a function-local static, so each call returns the same rows at the same addresses.
// The test below tells rows apart by address and would break if a fresh vector were returned. A
// new boolean option needs a row here to be checked against the others.
const std::vector<SwitchRow>& switchRows() {
    static const std::vector<SwitchRow> table = {
        {"mode plus", [](auto& t) { t.v.isUsingModePlus = true; }, &ZyrdtProperties::isUsingModePlus},
        {"mode minus", [](auto& t) { t.v.isUsingModeMinus = true; }, &ZyrdtProperties::isUsingModeMinus},
        {"directory mode plus", [](auto& t) { t.v.isUsingModeDirectoryPlus = true; },
         &ZyrdtProperties::isUsingModeDirectoryPlus},
        {"directory mode minus", [](auto& t) { t.v.isUsingModeDirectoryMinus = true; },
         &ZyrdtProperties::isUsingModeDirectoryMinus},
        {"regular expressions", [](auto& t) { t.v.isUseRegularExpression = true; }, &ZyrdtProperties::isRegex},
        {"ignore errors", [](auto& t) { t.v.isSyncExIgnoreErrors = true; }, &ZyrdtProperties::isSyncExIgnoreErrors},
        {"force delete dir", [](auto& t) { t.v.isSyncExForceDeleteDir = true; },
         &ZyrdtProperties::isSyncExForceDeleteDir},
        {"preserve created", [](auto& t) { t.v.isPreserveCreated = true; }, &ZyrdtProperties::isPreserveCreated},
        {"preserve accessed", [](auto& t) { t.v.isPreserveAccessed = true; }, &ZyrdtProperties::isPreserveAccessed},
        {"no content", [](auto& t) { t.v.getNoContentTransmission = true; },
         &ZyrdtProperties::getNoContentTransmission},
        {"privileged", [](auto& t) { t.v.privileged = true; }, &ZyrdtProperties::isPrivileged},
        {"no application I/O (session)",
         [](auto& t) { t.parts.session.setOptions(_zyr::proto::ZyrpSessionProperties::OPTION_NO_APPLICATION_IO_); },
         &ZyrdtProperties::isNoApplicationIO},
        {"special devices (session)", [](auto& t) { t.parts.session.setNoApplicationIO(0, 0, true, false, false, 0); },
         &ZyrdtProperties::isNoApplicationIOUsingSpecialDevices},
    };
    return table;
}

TEST(ZyrdtProperties, EachSwitchReachesOnlyItsOwnOption) {
    for (const SwitchRow& row : switchRows()) {
        SCOPED_TRACE(row.name);
        // A new snapshot for each row, so a switch turned on by an earlier row cannot show up in
        // this one.
        Snapshot fresh;
        row.set(fresh);
        fresh.setup();
        for (const SwitchRow& other : switchRows()) {
            // True is expected only where both loops stand on the same row. With 13 rows that
            // makes 169 checks, 13 of them true, so a getter wired to a neighbour's source fails
            // twice: once for staying off and once for coming on.
            EXPECT_EQ((fresh.properties.*other.get)(), &other == &row) << other.name;
        }
    }
}

TEST(ZyrdtProperties, ModesKeepTheirValueAndNameIt) {
    struct Row {
        uint32_t copy, overwrite, fail;
        const char *copyName, *overwriteName, *failName;
    };
    // The same number means different things per mode: 3 is DIFF_STRICT as a copy mode but MOVE as
    // an overwrite mode. Overwrite 0 is CONFIRM, a real choice that must not turn into the FORCE
    // of a snapshot never set up. The last row has numbers without a name, which are still kept as
    // they are.
    const Row rows[] = {
        {0, 0, 0, "ALLCOPY", "CONFIRM", "HALT"},
        {3, 4, 2, "DIFF_STRICT", "SYNC", "HALT_EX"},
        {4, 3, 1, "SYNC", "MOVE", "SKIP"},
        {7, 5, 3, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.copy);
        Snapshot t;
        t.v.getCopyModeEnum = static_cast<ZyrdtCopyMode>(row.copy);
        t.v.getOverwriteModeEnum = static_cast<ZyrdtOverwriteMode>(row.overwrite);
        t.v.getFaultActionModeEnum = static_cast<ZyrdtFailActionMode>(row.fail);
        t.setup();
        // Compared as numbers, so that values outside the named enumerators can be checked too.
        EXPECT_EQ(static_cast<uint32_t>(t.properties.getCopyMode()), row.copy);
        EXPECT_EQ(static_cast<uint32_t>(t.properties.getOverwriteMode()), row.overwrite);
        EXPECT_EQ(static_cast<uint32_t>(t.properties.getFailActionMode()), row.fail);
        EXPECT_STREQ(t.properties.getCopyModeAsString(), row.copyName);
        EXPECT_STREQ(t.properties.getOverwriteModeAsString(), row.overwriteName);
        EXPECT_STREQ(t.properties.getFailActionModeAsString(), row.failName);
    }
}

TEST(ZyrdtProperties, OnlyAHashDigestIdNamesTheDigestMethod) {
    const std::pair<uint8_t, const char*> rows[] = {
        {0, ""}, {1, ""}, {4, "MD5"}, {7, "SHA256"}, {9, "SHA512"}, {18, "XXH3"}, {21, "XXH32"},
    };
    for (const auto& [id, name] : rows) {
        // Cast to int because a uint8_t would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(id));
        Snapshot t;
        t.parts.session.setMessageDigset(id, 0);
        t.setup();
        EXPECT_EQ(t.properties.getDigestMethod(), name);
    }
    // A hash id without a name is refused, not taken as no digest.
    Snapshot unknown;
    // The session takes the id without complaint; it is the set-up that throws.
    unknown.parts.session.setMessageDigset(10, 0);
    EXPECT_THROW(unknown.setup(), sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyrdtProperties, ValuesListsAndNodeSettingsAreTakenOver) {
    Snapshot t;
    auto& v = t.v;
    auto& node = t.node;
    ZyrdtProperties& properties = t.properties;
    v.getNumberOfSources = 3;
    // Octal, so the getter must return 488 in decimal.
    v.getModeDirectoryPlus = 0750;
    v.getOwnerNumber = 1001;
    v.getCopyAs = "copy-as";
    v.getSyncExRsyncCompatibleLogOutFormat = "%n";
    // A negative value has to come through as it is, neither clamped to 0 nor turned into a large
    // unsigned number.
    v.getSyncExMaximumFileSize = -1;
    v.getSyncExNumberOfMaximumDeletion = 25;
    v.getSyncExOneFileSystem = 2;
    v.getFileIOExtensionAlignmentIOThreshold = 1 << 22;
    v.getSyncExFileFilterList.add("- *.o");
    v.getSyncExFileFilterList.add("+ /keep/");
    v.getModeModifiers.load("u+x", false);
    v.getUsermaps.add(_zyr::util::ZyruUnixOwnerMap());
    v.getGroupmaps.add(_zyr::util::ZyruUnixGroupMap());
    // Two group maps against one owner map, so that lists filled from the wrong source would show
    // in the sizes.
    v.getGroupmaps.add(_zyr::util::ZyruUnixGroupMap());
    // Three different numbers, so that an exchange of thread count, wait type and expiration would
    // be noticed.
    node.setMtMemcpy(4, 2, 500);
    node.setRateLimitationWrite(8000);
    node.setRateLimitationRead(-1);
    t.setup();

    EXPECT_EQ(properties.getNumberOfSources(), 3);
    EXPECT_EQ(properties.getModeDirectoryPlus(), 0750u);
    EXPECT_EQ(properties.getOwnerNumber(), 1001u);
    EXPECT_EQ(properties.getCopyAs(), "copy-as");
    EXPECT_EQ(properties.getSyncExRsyncCompatibleLogOutFormat(), "%n");
    EXPECT_EQ(properties.getSyncExMaximumFileSize(), -1);
    EXPECT_EQ(properties.getSyncExNumberOfMaximumDeletion(), 25);
    EXPECT_EQ(properties.getSyncExOneFileSystem(), 2);
    EXPECT_EQ(properties.getFileIOExtensionAlignmentIOThreshold(), 1 << 22);
    EXPECT_EQ(properties.getMtMemcpyNumThreads(), 4u);
    EXPECT_EQ(properties.getMtMemcpyWaitType(), 2);
    EXPECT_EQ(properties.getMtMemcpyExpirationInNsec(), 500u);
    EXPECT_EQ(properties.getRateLimitationWrite(), 8000);
    EXPECT_EQ(properties.getRateLimitationRead(), -1);

    // The lists are the snapshot's own: the driver's may change or go.
    v.getSyncExFileFilterList.clear();
    v.getModeModifiers.clear();
    v.getUsermaps.clear();
    v.getGroupmaps.clear();
    // Read only after the sources were cleared: a snapshot that merely referred to them would
    // answer 0 here.
    EXPECT_EQ(properties.getSyncExFileFilterList().size(), 2u);
    EXPECT_EQ(properties.getModeModifiers().size(), 1u);
    EXPECT_EQ(properties.getUsermaps().size(), 1u);
    EXPECT_EQ(properties.getGroupmaps().size(), 2u);
}

TEST(ZyrdtProperties, ExchangedAtomicLikeSavingReplacesTheNodesOwn) {
    for (const bool exchange : {false, true}) {
        SCOPED_TRACE(exchange);
        Snapshot t;
        // The node's own settings are the same in both passes; only the exchange flag decides
        // whether they are used.
        t.node.setAtomicLikeSaving(true, false, "node-", ".node", 0, 0, "/tmp", "", 10, false, false, false);
        t.v.useExchangedAtomicLikeSaving = exchange;
        // Written in the pass without exchange as well, which shows that these values are ignored
        // while the flag is false.
        t.v.getExchangedAtomicLikeSavingPrefix = "peer-";
        t.v.getExchangedAtomicLikeSavingPartialDirectory = ".partial";
        t.v.getExchangedAtomicLikeSavingThreshold = 99;
        t.v.getExchangedAtomicLikeSavingKeepOnAbort = true;
        t.setup();
        const ZyrdtProperties& p = t.properties;
        EXPECT_EQ(p.getAtomicLikeSavingPrefix(), exchange ? "peer-" : "node-");
        EXPECT_EQ(p.getAtomicLikeSavingSuffix(), exchange ? "" : ".node");
        EXPECT_EQ(p.getAtomicLikeSavingPartialDirectory(), exchange ? ".partial" : "");
        // For the threshold, 99 comes from the exchanged values and 10 from the node.
        EXPECT_EQ(p.getAtomicLikeSavingThreshold(), exchange ? 99 : 10);
        EXPECT_EQ(p.getAtomicLikeSavingKeepOnAbort(), exchange);
    }
}

TEST(ZyrdtProperties, ABlockCipherOverContentIsRefusedAfterTheSnapshotIsFilled) {
    struct Row {
        uint8_t transformation;
        bool contents;
        bool refused;
    };
    // Refusal needs both a cipher transformation and its use on contents. The second row lacks the
    // first and the third row lacks the second, so each of them is accepted.
    const Row rows[] = {{2, true, true}, {0, true, false}, {2, false, false}};
    for (const Row& row : rows) {
        // Gives each row its own number: 21, 1 and 20.
        SCOPED_TRACE(static_cast<int>(row.transformation) * 10 + row.contents);
        Snapshot t;
        t.parts.session.setBlockCipherTransformation(row.transformation, true, true, row.contents);
        t.v.isSyncEx = true;
        // One map is enough to tell a filled snapshot from an unfilled one, whose getUsermaps()
        // throws.
        t.v.getUsermaps.add(_zyr::util::ZyruUnixOwnerMap());
        if (row.refused) {
            zyrdttest::expectRefused([&] { t.setup(); }, 0);
        } else {
            t.setup();
        }
        // Checked after a refusal too: the options and maps must already be in place when the
        // exception leaves the set-up, so moving the cipher check ahead of the filling would break
        // the first row.
        EXPECT_TRUE(t.properties.isSyncEx());
        EXPECT_EQ(t.properties.getUsermaps().size(), 1u);
    }
}

}  // namespace zyrdt_properties_test
