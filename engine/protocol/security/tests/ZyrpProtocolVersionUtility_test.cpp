/*
 * Compares the feature rules of the protocol versions with a table written out by hand. That table
 * checks the static sets and isSupported, and isSupported is in turn the yardstick for the thirty
 * single-feature functions. Other tests cover the search for the lowest version that has a given
 * set of features, and the helpers that change or query a set. Features are ids from 1 to 30, and
 * ids tried outside that range must count as unsupported.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using _zyr::proto::ZyrpProtocolFeatureSet;
using _zyr::proto::ZyrpProtocolVersionUtility;

namespace {

using U = ZyrpProtocolVersionUtility;

// Both ends are included, so range(1, 4) holds four ids. A from above to gives an empty set.
ZyrpProtocolFeatureSet range(int32_t from, int32_t to) {
    ZyrpProtocolFeatureSet set;
    for (int32_t id = from; id <= to; ++id) set.insert(id);
    return set;
}

// The first set is taken by value, so the caller's own set stays as it was while the copy grows
// and is returned.
ZyrpProtocolFeatureSet join(ZyrpProtocolFeatureSet a, const ZyrpProtocolFeatureSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The feature sets of the known versions, written out by hand.
std::vector<std::pair<uint8_t, ZyrpProtocolFeatureSet>> expectedSets() {
    // A higher version does not always have more features. 0.1 has 13 and 15, but 1.0 has none;
    // 1.5 has 18 to 21 but lacks 16 and 17, while 2.0 has 16 and 17 but lacks 18. Rules that only
    // compare against a first version would therefore fail.
    return {{0x00, {}},
            {0x01, {13, 15}},
            {0x08, {}},
            {0x09, {}},
            {0x0A, range(1, 4)},
            {0x0B, range(1, 5)},
            {0x0C, range(1, 15)},
            {0x0D, join(range(1, 15), range(18, 21))},
            {0x0E, join(range(1, 15), range(18, 25))},
            {0x10, range(1, 17)},
            {0x11, range(1, 21)},
            {0x12, range(1, 25)},
            {0x18, range(1, 27)},
            {0x19, range(1, 30)}};
}

}  // namespace

TEST(ZyrpProtocolVersionUtility, StaticSetsMatchTheKnownVersionsAndIsSupported) {
    ZyrpProtocolFeatureSet all;
    U::queryAllFeatures(all);
    EXPECT_EQ(all, range(1, 30));
    // The order must match expectedSets row by row, because the loop pairs the two lists by index
    // alone.
    const std::vector<const ZyrpProtocolFeatureSet*> statics = {
        &U::FEATURES_0_0_, &U::FEATURES_0_1_, &U::FEATURES_1_0_, &U::FEATURES_1_1_, &U::FEATURES_1_2_,
        &U::FEATURES_1_3_, &U::FEATURES_1_4_, &U::FEATURES_1_5_, &U::FEATURES_1_6_, &U::FEATURES_2_0_,
        &U::FEATURES_2_1_, &U::FEATURES_2_2_, &U::FEATURES_3_0_, &U::FEATURES_3_1_};
    const auto expected = expectedSets();
    // This has to stop the test, since the loop runs over expected and would read past the end of
    // a shorter statics.
    ASSERT_EQ(statics.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(expected[i].first));
        EXPECT_EQ(*statics[i], expected[i].second);
        // The ids run past both ends of 1 to 30, so -1, 0, 31 and 32 must come out as unsupported
        // for each version.
        for (int32_t id = -1; id <= 32; ++id) {
            EXPECT_EQ(U::isSupported(id, expected[i].first), expected[i].second.count(id) == 1) << id;
        }
    }
    // Querying into the set of all features itself keeps it whole.
    U::queryAllFeatures(U::FEATURES_ALL_);
    // Source and target were the same object in that call, so a query that cleared its target
    // first would have lost the ids it was about to copy.
    EXPECT_EQ(U::FEATURES_ALL_, range(1, 30));
}

TEST(ZyrpProtocolVersionUtility, RulesAtTheirBoundaries) {
    struct Case {
        int32_t id;
        uint8_t version;
        bool supported;
    };
    // Feature 13 is there at 0.1, gone at 1.3 and back at 1.4. The 0x20 and 0x21 rows show that
    // isSupported also answers for 4.x, which is not among the known versions: 26 holds at 4.0,
    // while 28 fails there and holds at 4.1, just as it fails at 3.0 and holds at 3.1.
    const Case cases[] = {
        {13, 0x01, true},  {13, 0x0B, false}, {13, 0x0C, true},  {13, 0x00, false}, {16, 0x0E, false},
        {16, 0x10, true},  {18, 0x10, false}, {18, 0x11, true},  {18, 0x0D, true},  {28, 0x18, false},
        {29, 0x18, false}, {30, 0x19, true},  {28, 0x20, false}, {30, 0x20, false}, {26, 0x20, true},
        {28, 0x21, true},  {0, 0x19, false},  {31, 0x19, false}, {0, 0xFF, false},  {31, 0x00, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U::isSupported(c.id, c.version), c.supported) << c.id << " at " << int(c.version);
    }
}

TEST(ZyrpProtocolVersionUtility, EachFeatureTestAnswersLikeIsSupported) {
    using Test = bool (*)(uint8_t);
    // The position carries the meaning: entry i must be the function for feature i + 1. Inserting
    // or swapping a line here shifts the comparison for the entries it moves.
    const Test tests[30] = {U::_supportsNoMoreMessageSignalOnOperationAbort,
                            U::_supportsLargeFileInputOnMakeDirectoryOrListRaw,
                            U::_supportsExchangeOperationOptions,
                            U::_supportsAvailableOnUserHomeNotFound,
                            U::_supportsFirstPhaseAbortOnRemove,
                            U::_supportsProtocolFileStatSupport,
                            U::_supportsNoDataIntegritySupport,
                            U::_supportsProtocolAppAttrSupport,
                            U::_supportsProtocolEnvironmentModifierSupport,
                            U::_supportsProtocolSyncExOptionsSupport,
                            U::_supportsProperCpSyncSupport,
                            U::_supportsNotifyAckOnTransfer,
                            U::_supportsThirdPhaseAbortOnTransfer,
                            U::_supportsUpdateFileStateOnTransferHalt,
                            U::_supportsOperationModuleControl,
                            U::_supportsMultipleConnections,
                            U::_supportsNoApplicationIOExtension,
                            U::_supportsLargeFileInputOnRemove,
                            U::_supportsHelloVersionProtocolExtensionFieldUtilize,
                            U::_supportsNoContentTransmission,
                            U::_supportsAheadListingTransfer,
                            U::_supportsSymlinkKeepTargetRelative,
                            U::_supportsCpDanglingSymlinkError,
                            U::_supportsCpDereferenceSource,
                            U::_supportsTransferNoDeadSymlink,
                            U::_supportsSshKeyAgentAuthentication,
                            U::_supportsECurvePubKeyAuthentication,
                            U::_supportsApplicationIsolationOnSessionNegotiation,
                            U::_supportsAuthenticationRetrySupport,
                            U::_supportsUsernameProtection};
    // Same order as tests, so that one index selects the function and the constant of one feature.
    const int32_t constants[30] = {U::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_,
                                   U::FEATURE_LARGE_FINPUT_MKD_LISTRAW_,
                                   U::FEATURE_EXCHANGE_OPR_OPTS_,
                                   U::FEATURE_AVAILABLE_ON_USER_HOME_NOT_FOUND_,
                                   U::FEATURE_FIRST_PHASE_ABORT_ON_REMOVE_,
                                   U::FEATURE_PROTO_FILE_STAT_SUPPORT_,
                                   U::FEATURE_NO_DATA_INTEGRITY_SUPPORT_,
                                   U::FEATURE_PROTO_APP_ATTR_SUPPORT_,
                                   U::FEATURE_PROTO_ENV_MOD_SUPPORT_,
                                   U::FEATURE_PROTO_SYNC_EX_OPT_SUPPORT_,
                                   U::FEATURE_PROPER_CP_SYNC_SUPPORT_,
                                   U::FEATURE_NOTIFY_ACK_ON_TRANSFER_,
                                   U::FEATURE_THIRD_PHASE_ABORT_ON_TRANSFER_,
                                   U::FEATURE_UPDATE_FILE_STATE_ON_TRANSFER_HALT_,
                                   U::FEATURE_OP_MOD_CTRL_,
                                   U::FEATURE_MULTI_CONN_,
                                   U::FEATURE_NO_APP_IO_EXT_,
                                   U::FEATURE_LARGE_FINPUT_REMOVE_,
                                   U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_,
                                   U::FEATURE_NO_CONTENT_TX_,
                                   U::FEATURE_AHEAD_LISTING_TRANSFER_,
                                   U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_,
                                   U::FEATURE_CP_DANGLING_SYMLINK_ERROR_,
                                   U::FEATURE_CP_DEREF_SRC_,
                                   U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_,
                                   U::FEATURE_SSH_KA_AUTH_,
                                   U::FEATURE_ECURVE_PUB_KEY_AUTH_,
                                   U::FEATURE_APP_ISO_ON_SESS_NEGO_,
                                   U::FEATURE_AUTH_RETRY_SUPPORT_,
                                   U::FEATURE_UNAME_PROTECT_};
    for (int32_t i = 0; i < 30; ++i) {
        // The constants are pinned to 1 to 30 in this order, which is what lets the inner loop
        // pass i + 1 to isSupported.
        EXPECT_EQ(constants[i], i + 1);
        for (int v = 0; v <= 0xFF; ++v) {
            // ASSERT ends the test at the first mismatch. With 30 features and 256 bytes, one
            // wrong rule could otherwise print thousands of failures.
            ASSERT_EQ(tests[i](static_cast<uint8_t>(v)), U::isSupported(i + 1, static_cast<uint8_t>(v)))
                << "feature " << i + 1 << " version " << v;
        }
    }
}

TEST(ZyrpProtocolVersionUtility, MinimumVersionForRequiredFeatures) {
    ZyrpProtocolFeatureSet all;
    U::queryAllFeatures(all);
    // 0x77 is the fallback handed in by the caller and comes back when no known version has all
    // the features; it matches none of the known versions, so it can't be mistaken for a real
    // answer. One unknown id is enough, as in {1, 31}. An empty requirement gives 0.1, not 0.0.
    // For {16, 18} the answer is 2.1: 1.5 has 18 without 16, and 2.0 has 16 without 18.
    const std::pair<ZyrpProtocolFeatureSet, uint8_t> cases[] = {
        {{}, 0x01},   {{13}, 0x01},         {{1}, 0x0A},  {{5}, 0x0B},      {{14}, 0x0C},
        {{18}, 0x0D}, {{22}, 0x0E},         {{16}, 0x10}, {{16, 18}, 0x11}, {{26}, 0x18},
        {{28}, 0x19}, {range(1, 30), 0x19}, {{31}, 0x77}, {{1, 31}, 0x77},  {{0}, 0x77},
    };
    for (const auto& [required, minimum] : cases) {
        EXPECT_EQ(U::getMinimumProtocolVersion(required, 0x77), minimum);
    }
}

TEST(ZyrpProtocolVersionUtility, SetOperations) {
    ZyrpProtocolFeatureSet set;
    EXPECT_TRUE(U::addFeature(set, 5));
    // The return value tells whether the set changed, so adding an id a second time answers false
    // and leaves one entry.
    EXPECT_FALSE(U::addFeature(set, 5));
    EXPECT_EQ(set, (ZyrpProtocolFeatureSet{5}));
    U::addFeatures(set, {3, 5, 9});
    // The extra parentheses keep the macro from splitting the braced list at its commas. Id 5 was
    // in both sets and appears once.
    EXPECT_EQ(set, (ZyrpProtocolFeatureSet{3, 5, 9}));
    EXPECT_TRUE(U::includeFeature(set, 9));
    EXPECT_FALSE(U::includeFeature(set, 4));
    // An empty requirement is met by whatever set it is asked of.
    EXPECT_TRUE(U::_includeFeatures(set, {}));
    EXPECT_TRUE(U::_includeFeatures(set, {3, 9}));
    // All the ids must be present: 3 is in the set, but 4 is not, so the answer is false.
    EXPECT_FALSE(U::_includeFeatures(set, {3, 4}));
    EXPECT_TRUE(U::removeFeature(set, 3));
    EXPECT_FALSE(U::removeFeature(set, 3));
    EXPECT_EQ(set, (ZyrpProtocolFeatureSet{5, 9}));
    // The answer is false for the ids 1 to 30 and also for 0 and 31, just outside them.
    for (int32_t id = 0; id <= 31; ++id) EXPECT_FALSE(U::isIntroducedInNewerBranch(id));
}
