#pragma once

#include <cstdint>
#include <mutex>
#include <set>

namespace _zyr::proto {

// An ordered set of protocol feature ids.
using ZyrpProtocolFeatureSet = std::set<int32_t>;

// The protocol features: behaviour that changed between protocol versions,
// each with an id from 1 to 30 and a rule that says from which version on
// it is available. Both sides test the peer's version with isSupported; the
// requesting side lowers the version it offers in HELLO to the lowest one
// whose feature set holds what the operation needs.
class ZyrpProtocolVersionUtility {
public:
    virtual ~ZyrpProtocolVersionUtility() = default;

    static const int32_t FEATURE_NO_MORE_MSG_ON_OPR_ABORT_;
    static const int32_t FEATURE_LARGE_FINPUT_MKD_LISTRAW_;
    static const int32_t FEATURE_EXCHANGE_OPR_OPTS_;
    static const int32_t FEATURE_AVAILABLE_ON_USER_HOME_NOT_FOUND_;
    static const int32_t FEATURE_FIRST_PHASE_ABORT_ON_REMOVE_;
    static const int32_t FEATURE_PROTO_FILE_STAT_SUPPORT_;
    static const int32_t FEATURE_NO_DATA_INTEGRITY_SUPPORT_;
    static const int32_t FEATURE_PROTO_APP_ATTR_SUPPORT_;
    static const int32_t FEATURE_PROTO_ENV_MOD_SUPPORT_;
    static const int32_t FEATURE_PROTO_SYNC_EX_OPT_SUPPORT_;
    static const int32_t FEATURE_PROPER_CP_SYNC_SUPPORT_;
    static const int32_t FEATURE_NOTIFY_ACK_ON_TRANSFER_;
    static const int32_t FEATURE_THIRD_PHASE_ABORT_ON_TRANSFER_;
    static const int32_t FEATURE_UPDATE_FILE_STATE_ON_TRANSFER_HALT_;
    static const int32_t FEATURE_OP_MOD_CTRL_;
    static const int32_t FEATURE_MULTI_CONN_;
    static const int32_t FEATURE_NO_APP_IO_EXT_;
    static const int32_t FEATURE_LARGE_FINPUT_REMOVE_;
    static const int32_t FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_;
    static const int32_t FEATURE_NO_CONTENT_TX_;
    static const int32_t FEATURE_AHEAD_LISTING_TRANSFER_;
    static const int32_t FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_;
    static const int32_t FEATURE_CP_DANGLING_SYMLINK_ERROR_;
    static const int32_t FEATURE_CP_DEREF_SRC_;
    static const int32_t FEATURE_TRANSFER_NO_DEAD_SYMLINK_;
    static const int32_t FEATURE_SSH_KA_AUTH_;
    static const int32_t FEATURE_ECURVE_PUB_KEY_AUTH_;
    static const int32_t FEATURE_APP_ISO_ON_SESS_NEGO_;
    static const int32_t FEATURE_AUTH_RETRY_SUPPORT_;
    static const int32_t FEATURE_UNAME_PROTECT_;

    // The feature sets of every known version, built once by
    // queryAllFeatures and read-only afterwards.
    static ZyrpProtocolFeatureSet FEATURES_ALL_;
    static ZyrpProtocolFeatureSet FEATURES_0_0_;
    static ZyrpProtocolFeatureSet FEATURES_0_1_;
    static ZyrpProtocolFeatureSet FEATURES_1_0_;
    static ZyrpProtocolFeatureSet FEATURES_1_1_;
    static ZyrpProtocolFeatureSet FEATURES_1_2_;
    static ZyrpProtocolFeatureSet FEATURES_1_3_;
    static ZyrpProtocolFeatureSet FEATURES_1_4_;
    static ZyrpProtocolFeatureSet FEATURES_1_5_;
    static ZyrpProtocolFeatureSet FEATURES_1_6_;
    static ZyrpProtocolFeatureSet FEATURES_2_0_;
    static ZyrpProtocolFeatureSet FEATURES_2_1_;
    static ZyrpProtocolFeatureSet FEATURES_2_2_;
    static ZyrpProtocolFeatureSet FEATURES_3_0_;
    static ZyrpProtocolFeatureSet FEATURES_3_1_;
    static std::mutex FEATURES_MUTEX_;
    static bool FEATURES_INITIALIZED_;

    // Whether the feature's rule accepts the version byte; false for ids
    // outside 1 to 30.
    static bool isSupported(int32_t feature, uint8_t version);

    static bool _supportsNoMoreMessageSignalOnOperationAbort(uint8_t version);
    static bool _supportsLargeFileInputOnMakeDirectoryOrListRaw(uint8_t version);
    static bool _supportsExchangeOperationOptions(uint8_t version);
    static bool _supportsAvailableOnUserHomeNotFound(uint8_t version);
    static bool _supportsFirstPhaseAbortOnRemove(uint8_t version);
    static bool _supportsProtocolFileStatSupport(uint8_t version);
    static bool _supportsNoDataIntegritySupport(uint8_t version);
    static bool _supportsProtocolAppAttrSupport(uint8_t version);
    static bool _supportsProtocolEnvironmentModifierSupport(uint8_t version);
    static bool _supportsProtocolSyncExOptionsSupport(uint8_t version);
    static bool _supportsProperCpSyncSupport(uint8_t version);
    static bool _supportsNotifyAckOnTransfer(uint8_t version);
    static bool _supportsThirdPhaseAbortOnTransfer(uint8_t version);
    static bool _supportsUpdateFileStateOnTransferHalt(uint8_t version);
    static bool _supportsOperationModuleControl(uint8_t version);
    static bool _supportsMultipleConnections(uint8_t version);
    static bool _supportsNoApplicationIOExtension(uint8_t version);
    static bool _supportsLargeFileInputOnRemove(uint8_t version);
    static bool _supportsHelloVersionProtocolExtensionFieldUtilize(uint8_t version);
    static bool _supportsNoContentTransmission(uint8_t version);
    static bool _supportsAheadListingTransfer(uint8_t version);
    static bool _supportsSymlinkKeepTargetRelative(uint8_t version);
    static bool _supportsCpDanglingSymlinkError(uint8_t version);
    static bool _supportsCpDereferenceSource(uint8_t version);
    static bool _supportsTransferNoDeadSymlink(uint8_t version);
    static bool _supportsSshKeyAgentAuthentication(uint8_t version);
    static bool _supportsECurvePubKeyAuthentication(uint8_t version);
    static bool _supportsApplicationIsolationOnSessionNegotiation(uint8_t version);
    static bool _supportsAuthenticationRetrySupport(uint8_t version);
    static bool _supportsUsernameProtection(uint8_t version);

    // Builds the sets when needed, then makes the set hold every feature.
    static void queryAllFeatures(ZyrpProtocolFeatureSet& features);
    // True when the id was inserted (false: it was there already).
    static bool addFeature(ZyrpProtocolFeatureSet& features, int32_t feature);
    static void addFeatures(ZyrpProtocolFeatureSet& features, const ZyrpProtocolFeatureSet& others);
    // True when the id was removed (false: it was absent).
    static bool removeFeature(ZyrpProtocolFeatureSet& features, int32_t feature);
    static bool includeFeature(const ZyrpProtocolFeatureSet& features, int32_t feature);
    // True when every id of b is in a (also when b is empty).
    static bool _includeFeatures(const ZyrpProtocolFeatureSet& a, const ZyrpProtocolFeatureSet& b);
    // The lowest known version whose set holds every required id (0.1 for
    // none), else the default. The sets must have been built by
    // queryAllFeatures.
    static uint8_t getMinimumProtocolVersion(const ZyrpProtocolFeatureSet& required, uint8_t defaultVersion);
    static bool isIntroducedInNewerBranch(int32_t feature);

private:
    static void _initFeatureSets();
};

}  // namespace _zyr::proto
