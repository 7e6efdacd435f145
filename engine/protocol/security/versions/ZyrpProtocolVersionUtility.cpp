/*
 * Decides which protocol features a version carries and finds the lowest version that carries a
 * given set. A feature id selects a rule from a table, and accepts applies that rule to the
 * version's number and revision. isSupported and its named wrappers work straight from the table,
 * at any time. The per-version sets hold the same answers, but they are empty until
 * _initFeatureSets fills them, which queryAllFeatures triggers. getMinimumProtocolVersion searches
 * those sets and does not fill them itself.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"

namespace _zyr::proto {

namespace {

// The rules by which a version carries a feature; n is the version number,
// r the revision.
enum class Rule { A, B, C, D, E, F, G, H, I };

// Most rules are not a plain "from this version on", because later 1.x revisions gained features
// that 2.0 lacks. Comparing version bytes therefore cannot replace them.
bool accepts(Rule rule, unsigned n, unsigned r) {
    switch (rule) {
        case Rule::A:
            return n >= 2 || (n == 1 && r >= 2);
        case Rule::B:
            return n >= 2 || (n == 1 && r >= 3);
        case Rule::C:
            return n >= 2 || (n == 1 && r >= 4);
        // The only rule that version number 0 can meet: 0.1 passes, 1.0 to 1.3 fail, and 1.4
        // passes again.
        case Rule::D:
            return n >= 2 || (n == 1 && r >= 4) || (n == 0 && r >= 1);
        case Rule::E:
            return n >= 2;
        // Holds for 1.5 and 1.6, fails for 2.0 (n = 2, r = 0), and holds again from 2.1.
        case Rule::F:
            return n >= 3 || (n == 2 && r >= 1) || (n == 1 && r >= 5);
        // The same shape as F but one revision later on both branches: 1.6 and 2.2 pass, 2.1 does
        // not.
        case Rule::G:
            return n >= 3 || (n == 2 && r >= 2) || (n == 1 && r >= 6);
        case Rule::H:
            return n >= 3;
        case Rule::I:
            // Exactly as the rule reads: a 4.0 would not carry these.
            return n >= 3 && r >= 1;
    }
    // Reached only by a value that is none of the enumerators; such a rule grants nothing.
    return false;
}

// Sizes the rule table and bounds both isSupported and the fill loop. When adding a feature, raise
// this and add its rule together: a missing last entry would be zero-initialized, which is
// Rule::A, and the feature would count as supported from 1.2.
constexpr int32_t FEATURE_COUNT = 30;

// The rule of each feature id, index id - 1.
constexpr std::array<Rule, FEATURE_COUNT> RULES = {Rule::A, Rule::A, Rule::A, Rule::A,  // 1 to 4
                                                   Rule::B,                             // 5
                                                   Rule::C, Rule::C, Rule::C, Rule::C,
                                                   Rule::C, Rule::C, Rule::C,           // 6 to 12
                                                   Rule::D, Rule::C, Rule::D,           // 13 to 15
                                                   Rule::E, Rule::E,                    // 16, 17
                                                   Rule::F, Rule::F, Rule::F, Rule::F,  // 18 to 21
                                                   Rule::G, Rule::G, Rule::G, Rule::G,  // 22 to 25
                                                   Rule::H, Rule::H,                    // 26, 27
                                                   Rule::I, Rule::I, Rule::I};          // 28 to 30

// Shortens the version tables below; version(2, 1) is 2 << 3 | 1, or 0x11.
uint8_t version(uint8_t number, uint8_t revision) {
    return ZyrpProtocolVersion::toVersionWithNumber(number, revision);
}

// The versions whose sets getMinimumProtocolVersion tries, in its order.
std::array<std::pair<uint8_t, const ZyrpProtocolFeatureSet*>, 11> minimumCandidates() {
    using U = ZyrpProtocolVersionUtility;
    // Ascending order matters, as the search takes the first match. 0.0, 1.0 and 1.1 are left out;
    // no rule accepts them, so their sets hold nothing.
    return {{{version(0, 1), &U::FEATURES_0_1_},
             {version(1, 2), &U::FEATURES_1_2_},
             {version(1, 3), &U::FEATURES_1_3_},
             {version(1, 4), &U::FEATURES_1_4_},
             {version(1, 5), &U::FEATURES_1_5_},
             {version(1, 6), &U::FEATURES_1_6_},
             {version(2, 0), &U::FEATURES_2_0_},
             {version(2, 1), &U::FEATURES_2_1_},
             {version(2, 2), &U::FEATURES_2_2_},
             {version(3, 0), &U::FEATURES_3_0_},
             {version(3, 1), &U::FEATURES_3_1_}}};
}

}  // namespace

// Ids start at 1 and select RULES[id - 1], so renumbering a constant gives the feature another
// rule. Id 5, for example, reads RULES[4], which is Rule::B.
const int32_t ZyrpProtocolVersionUtility::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_ = 1;
const int32_t ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_MKD_LISTRAW_ = 2;
const int32_t ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_ = 3;
const int32_t ZyrpProtocolVersionUtility::FEATURE_AVAILABLE_ON_USER_HOME_NOT_FOUND_ = 4;
const int32_t ZyrpProtocolVersionUtility::FEATURE_FIRST_PHASE_ABORT_ON_REMOVE_ = 5;
const int32_t ZyrpProtocolVersionUtility::FEATURE_PROTO_FILE_STAT_SUPPORT_ = 6;
const int32_t ZyrpProtocolVersionUtility::FEATURE_NO_DATA_INTEGRITY_SUPPORT_ = 7;
const int32_t ZyrpProtocolVersionUtility::FEATURE_PROTO_APP_ATTR_SUPPORT_ = 8;
const int32_t ZyrpProtocolVersionUtility::FEATURE_PROTO_ENV_MOD_SUPPORT_ = 9;
const int32_t ZyrpProtocolVersionUtility::FEATURE_PROTO_SYNC_EX_OPT_SUPPORT_ = 10;
const int32_t ZyrpProtocolVersionUtility::FEATURE_PROPER_CP_SYNC_SUPPORT_ = 11;
const int32_t ZyrpProtocolVersionUtility::FEATURE_NOTIFY_ACK_ON_TRANSFER_ = 12;
// 13 and 15 follow Rule::D and so exist in 0.1 as well as from 1.4; 14, between them, follows
// Rule::C and is missing from 0.1.
const int32_t ZyrpProtocolVersionUtility::FEATURE_THIRD_PHASE_ABORT_ON_TRANSFER_ = 13;
const int32_t ZyrpProtocolVersionUtility::FEATURE_UPDATE_FILE_STATE_ON_TRANSFER_HALT_ = 14;
const int32_t ZyrpProtocolVersionUtility::FEATURE_OP_MOD_CTRL_ = 15;
// 16 and 17 need version number 2 or higher, so 1.6 lacks them although it has the higher ids 18
// to 25.
const int32_t ZyrpProtocolVersionUtility::FEATURE_MULTI_CONN_ = 16;
const int32_t ZyrpProtocolVersionUtility::FEATURE_NO_APP_IO_EXT_ = 17;
const int32_t ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_ = 18;
const int32_t ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_ = 19;
const int32_t ZyrpProtocolVersionUtility::FEATURE_NO_CONTENT_TX_ = 20;
const int32_t ZyrpProtocolVersionUtility::FEATURE_AHEAD_LISTING_TRANSFER_ = 21;
const int32_t ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_ = 22;
const int32_t ZyrpProtocolVersionUtility::FEATURE_CP_DANGLING_SYMLINK_ERROR_ = 23;
const int32_t ZyrpProtocolVersionUtility::FEATURE_CP_DEREF_SRC_ = 24;
const int32_t ZyrpProtocolVersionUtility::FEATURE_TRANSFER_NO_DEAD_SYMLINK_ = 25;
const int32_t ZyrpProtocolVersionUtility::FEATURE_SSH_KA_AUTH_ = 26;
const int32_t ZyrpProtocolVersionUtility::FEATURE_ECURVE_PUB_KEY_AUTH_ = 27;
// Ids 28 to 30 follow Rule::I, which among the supported versions only 3.1 meets.
const int32_t ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_ = 28;
const int32_t ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_ = 29;
const int32_t ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_ = 30;

// This set and those below start empty. _initFeatureSets puts ids 1 to 30 in this one, and in each
// of the others the ids that its version supports.
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_ALL_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_0_0_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_0_1_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_0_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_1_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_2_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_3_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_4_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_5_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_1_6_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_2_0_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_2_1_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_2_2_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_3_0_;
ZyrpProtocolFeatureSet ZyrpProtocolVersionUtility::FEATURES_3_1_;
// Guards the filling of the sets and the flag below, which _initFeatureSets reads and writes while
// holding it.
std::mutex ZyrpProtocolVersionUtility::FEATURES_MUTEX_;
bool ZyrpProtocolVersionUtility::FEATURES_INITIALIZED_ = false;

// Unknown ids give false instead of an error. The version need not be a supported one: the rules
// are applied to whatever number and revision the byte holds.
bool ZyrpProtocolVersionUtility::isSupported(int32_t feature, uint8_t version) {
    // Must come before the lookup, since id 0 would turn into index -1 and, as size_t, point far
    // outside the table.
    if (feature < 1 || feature > FEATURE_COUNT) return false;
    // Feature 5 at 1.3 (0x0B) uses Rule::B with n = 1 and r = 3 and is supported; at 1.2 (0x0A) it
    // is not.
    return accepts(RULES[static_cast<size_t>(feature - 1)], ZyrpProtocolVersion::getVersionNumber(version),
                   ZyrpProtocolVersion::getVersionRevised(version));
}

// clang-format off
bool ZyrpProtocolVersionUtility::_supportsNoMoreMessageSignalOnOperationAbort(uint8_t v) { return isSupported(FEATURE_NO_MORE_MSG_ON_OPR_ABORT_, v); }
// Like its neighbours, this wrapper only fixes the feature id, so its answer changes with the
// table and needs no edit here.
bool ZyrpProtocolVersionUtility::_supportsLargeFileInputOnMakeDirectoryOrListRaw(uint8_t v) { return isSupported(FEATURE_LARGE_FINPUT_MKD_LISTRAW_, v); }
bool ZyrpProtocolVersionUtility::_supportsExchangeOperationOptions(uint8_t v) { return isSupported(FEATURE_EXCHANGE_OPR_OPTS_, v); }
bool ZyrpProtocolVersionUtility::_supportsAvailableOnUserHomeNotFound(uint8_t v) { return isSupported(FEATURE_AVAILABLE_ON_USER_HOME_NOT_FOUND_, v); }
bool ZyrpProtocolVersionUtility::_supportsFirstPhaseAbortOnRemove(uint8_t v) { return isSupported(FEATURE_FIRST_PHASE_ABORT_ON_REMOVE_, v); }
bool ZyrpProtocolVersionUtility::_supportsProtocolFileStatSupport(uint8_t v) { return isSupported(FEATURE_PROTO_FILE_STAT_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsNoDataIntegritySupport(uint8_t v) { return isSupported(FEATURE_NO_DATA_INTEGRITY_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsProtocolAppAttrSupport(uint8_t v) { return isSupported(FEATURE_PROTO_APP_ATTR_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsProtocolEnvironmentModifierSupport(uint8_t v) { return isSupported(FEATURE_PROTO_ENV_MOD_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsProtocolSyncExOptionsSupport(uint8_t v) { return isSupported(FEATURE_PROTO_SYNC_EX_OPT_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsProperCpSyncSupport(uint8_t v) { return isSupported(FEATURE_PROPER_CP_SYNC_SUPPORT_, v); }
bool ZyrpProtocolVersionUtility::_supportsNotifyAckOnTransfer(uint8_t v) { return isSupported(FEATURE_NOTIFY_ACK_ON_TRANSFER_, v); }
bool ZyrpProtocolVersionUtility::_supportsThirdPhaseAbortOnTransfer(uint8_t v) { return isSupported(FEATURE_THIRD_PHASE_ABORT_ON_TRANSFER_, v); }
bool ZyrpProtocolVersionUtility::_supportsUpdateFileStateOnTransferHalt(uint8_t v) { return isSupported(FEATURE_UPDATE_FILE_STATE_ON_TRANSFER_HALT_, v); }
bool ZyrpProtocolVersionUtility::_supportsOperationModuleControl(uint8_t v) { return isSupported(FEATURE_OP_MOD_CTRL_, v); }
// False for 1.6 (0x0E) and true for 2.0 (0x10).
bool ZyrpProtocolVersionUtility::_supportsMultipleConnections(uint8_t v) { return isSupported(FEATURE_MULTI_CONN_, v); }
bool ZyrpProtocolVersionUtility::_supportsNoApplicationIOExtension(uint8_t v) { return isSupported(FEATURE_NO_APP_IO_EXT_, v); }
// True for 1.5 (0x0D), false for 2.0 (0x10) and true for 2.1 (0x11), so a newer version does not
// imply support.
bool ZyrpProtocolVersionUtility::_supportsLargeFileInputOnRemove(uint8_t v) { return isSupported(FEATURE_LARGE_FINPUT_REMOVE_, v); }
bool ZyrpProtocolVersionUtility::_supportsHelloVersionProtocolExtensionFieldUtilize(uint8_t v) { return isSupported(FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, v); }
bool ZyrpProtocolVersionUtility::_supportsNoContentTransmission(uint8_t v) { return isSupported(FEATURE_NO_CONTENT_TX_, v); }
bool ZyrpProtocolVersionUtility::_supportsAheadListingTransfer(uint8_t v) { return isSupported(FEATURE_AHEAD_LISTING_TRANSFER_, v); }
bool ZyrpProtocolVersionUtility::_supportsSymlinkKeepTargetRelative(uint8_t v) { return isSupported(FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, v); }
bool ZyrpProtocolVersionUtility::_supportsCpDanglingSymlinkError(uint8_t v) { return isSupported(FEATURE_CP_DANGLING_SYMLINK_ERROR_, v); }
bool ZyrpProtocolVersionUtility::_supportsCpDereferenceSource(uint8_t v) { return isSupported(FEATURE_CP_DEREF_SRC_, v); }
bool ZyrpProtocolVersionUtility::_supportsTransferNoDeadSymlink(uint8_t v) { return isSupported(FEATURE_TRANSFER_NO_DEAD_SYMLINK_, v); }
// True for both 3.0 and 3.1, unlike the three wrappers at the end of this group, which need 3.1.
bool ZyrpProtocolVersionUtility::_supportsSshKeyAgentAuthentication(uint8_t v) { return isSupported(FEATURE_SSH_KA_AUTH_, v); }
bool ZyrpProtocolVersionUtility::_supportsECurvePubKeyAuthentication(uint8_t v) { return isSupported(FEATURE_ECURVE_PUB_KEY_AUTH_, v); }
bool ZyrpProtocolVersionUtility::_supportsApplicationIsolationOnSessionNegotiation(uint8_t v) { return isSupported(FEATURE_APP_ISO_ON_SESS_NEGO_, v); }
bool ZyrpProtocolVersionUtility::_supportsAuthenticationRetrySupport(uint8_t v) { return isSupported(FEATURE_AUTH_RETRY_SUPPORT_, v); }
// Asks for the same feature id that the client manager checks before it logs its warning about the
// user name.
bool ZyrpProtocolVersionUtility::_supportsUsernameProtection(uint8_t v) { return isSupported(FEATURE_UNAME_PROTECT_, v); }
// clang-format on

void ZyrpProtocolVersionUtility::_initFeatureSets() {
    // Held for the whole fill, so a second thread calling this waits and then finds the sets
    // complete.
    const std::lock_guard<std::mutex> lock(FEATURES_MUTEX_);
    if (FEATURES_INITIALIZED_) return;
    // One entry for each version inside SUPPORTED_RANGES_: 2 + 7 + 3 + 2 = 14. A new version needs
    // an entry here, one in minimumCandidates if it carries features, and a place in the ranges.
    const std::array<std::pair<uint8_t, ZyrpProtocolFeatureSet*>, 14> known = {{{version(0, 0), &FEATURES_0_0_},
                                                                                {version(0, 1), &FEATURES_0_1_},
                                                                                {version(1, 0), &FEATURES_1_0_},
                                                                                {version(1, 1), &FEATURES_1_1_},
                                                                                {version(1, 2), &FEATURES_1_2_},
                                                                                {version(1, 3), &FEATURES_1_3_},
                                                                                {version(1, 4), &FEATURES_1_4_},
                                                                                {version(1, 5), &FEATURES_1_5_},
                                                                                {version(1, 6), &FEATURES_1_6_},
                                                                                {version(2, 0), &FEATURES_2_0_},
                                                                                {version(2, 1), &FEATURES_2_1_},
                                                                                {version(2, 2), &FEATURES_2_2_},
                                                                                {version(3, 0), &FEATURES_3_0_},
                                                                                {version(3, 1), &FEATURES_3_1_}}};
    // Asks isSupported about each feature and version, so the sets cannot differ from the rules.
    // 1.6 ends up with 23 features (1 to 15 and 18 to 25), 2.0 with only 17 (1 to 17).
    for (int32_t feature = 1; feature <= FEATURE_COUNT; ++feature) {
        FEATURES_ALL_.insert(feature);
        for (const auto& [versionByte, set] : known) {
            if (isSupported(feature, versionByte)) set->insert(feature);
        }
    }
    // Set last: if an insert throws, the flag stays false and the next call fills again, with ids
    // already present ignored.
    FEATURES_INITIALIZED_ = true;
}

void ZyrpProtocolVersionUtility::queryAllFeatures(ZyrpProtocolFeatureSet& features) {
    _initFeatureSets();
    // Replaces whatever the caller's set held. The address check skips the pointless copy when the
    // caller passes FEATURES_ALL_ itself.
    if (&features != &FEATURES_ALL_) features = FEATURES_ALL_;
}

// True when the id was not yet in the set. The id is not checked against 1 to 30.
bool ZyrpProtocolVersionUtility::addFeature(ZyrpProtocolFeatureSet& features, int32_t feature) {
    return features.insert(feature).second;
}

// Forms the union in features; ids present in both are kept once.
void ZyrpProtocolVersionUtility::addFeatures(ZyrpProtocolFeatureSet& features, const ZyrpProtocolFeatureSet& others) {
    features.insert(others.begin(), others.end());
}

// True when the id was present; removing an absent one changes nothing.
bool ZyrpProtocolVersionUtility::removeFeature(ZyrpProtocolFeatureSet& features, int32_t feature) {
    return features.erase(feature) != 0;
}

bool ZyrpProtocolVersionUtility::includeFeature(const ZyrpProtocolFeatureSet& features, int32_t feature) {
    return features.count(feature) != 0;
}

// Whether a holds everything in b, which is also true for an empty b. std::includes walks both in
// step and needs them sorted the same way, so the set type has to be an ordered one.
bool ZyrpProtocolVersionUtility::_includeFeatures(const ZyrpProtocolFeatureSet& a, const ZyrpProtocolFeatureSet& b) {
    return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

// For {1, 13} the answer is 1.4 (0x0C): 0.1 lacks 1, and 1.2 and 1.3 lack 13. For {16, 18} it is
// 2.1 (0x11), because 1.5 and 1.6 lack 16 and 2.0 lacks 18.
uint8_t ZyrpProtocolVersionUtility::getMinimumProtocolVersion(const ZyrpProtocolFeatureSet& required,
                                                              uint8_t defaultVersion) {
    // With nothing required the answer is 0.1 (0x01), whatever default was passed.
    if (required.empty()) return version(0, 1);
    for (const auto& [versionByte, set] : minimumCandidates()) {
        // An empty set is passed over, so only sets already filled by _initFeatureSets can match.
        if (!set->empty() && _includeFeatures(*set, required)) return versionByte;
    }
    // Reached when no candidate holds all required ids, for example when an id above 30 is among
    // them.
    return defaultVersion;
}

// The answer is false for every id, known or not.
bool ZyrpProtocolVersionUtility::isIntroducedInNewerBranch(int32_t) {
    return false;
}

}  // namespace _zyr::proto
