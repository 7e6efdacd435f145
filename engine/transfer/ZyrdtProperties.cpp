#include "engine/transfer/ZyrdtProperties.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/transfer/output/ZyrdtFileIOExtensionLog.h"
#include "engine/transfer/files/ZyrdtModeWords.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtProperties";

int flag(bool on) {
    return on ? 1 : 0;
}
}  // namespace

ZyrdtProperties::ZyrdtProperties() {
    _options.getOverwriteMode = ZyrdtOverwriteMode::FORCE;
}

ZyrdtProperties::~ZyrdtProperties() = default;

void ZyrdtProperties::_setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                             const VuriStringConverter* converter) {
    if (sessionDriver == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriProperties::_setup(sessionDriver, properties, converter);

#define ZYRDT_PROPERTY_(Type, Name, DriverGetter) _options.Name = sessionDriver->DriverGetter();
    ZYRDT_PROPERTIES_OPTIONS(ZYRDT_PROPERTY_)
#undef ZYRDT_PROPERTY_

    const uint8_t digest = sessionDriver->getMessageDigestAlgorithm();
    _digestMethod.clear();
    if (_zyr::proto::msg::_struct::body::ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(digest)) {
        _digestMethod =
            _zyr::driver::_session::VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnPresentation(digest);
    }
    _mtMemcpyNumThreads = properties.getMtMemcpyNumThreads();
    _mtMemcpyWaitType = properties.getMtMemcpyWaitType();
    _mtMemcpyExpirationInNsec = properties.getMtMemcpyExpirationInNsec();
    _rateLimitationWrite = properties.getRateLimitationWrite();
    _rateLimitationRead = properties.getRateLimitationRead();
    _usermaps.reset(sessionDriver->getUsermaps().createClone());
    _groupmaps.reset(sessionDriver->getGroupmaps().createClone());

    if (sessionDriver->useExchangedAtomicLikeSaving()) {
        _updateAtomicLikeSaving(true, sessionDriver->getExchangedAtomicLikeSavingPrefix(),
                                sessionDriver->getExchangedAtomicLikeSavingSuffix(),
                                sessionDriver->getExchangedAtomicLikeSavingRandomPrefixLength(),
                                sessionDriver->getExchangedAtomicLikeSavingRandomSuffixLength(),
                                sessionDriver->getExchangedAtomicLikeSavingTemporaryDirectory(),
                                sessionDriver->getExchangedAtomicLikeSavingPartialDirectory(),
                                sessionDriver->getExchangedAtomicLikeSavingThreshold(),
                                sessionDriver->getExchangedAtomicLikeSavingKeepOnAbort(),
                                sessionDriver->getExchangedAtomicLikeSavingKeepOnPartialDirectory());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup exchange_als set.");
    }
    _logSetup();

    if (sessionDriver->isContentSecurity() && sessionDriver->getBlockCipherTransformation() != 0) {
        throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    }
}

void ZyrdtProperties::_logSetup() const {
    const Options& o = _options;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup modes : %d, %d, %d", static_cast<int>(o.getCopyMode),
                  static_cast<int>(o.getOverwriteMode), static_cast<int>(o.getFailActionMode));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup digest_method=%s, loopback=%d, sources=%u", _digestMethod.c_str(),
                  flag(o.isLoopback), static_cast<unsigned>(o.getNumberOfSources));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup w/r rate : %lld, %lld", static_cast<long long>(_rateLimitationWrite),
                  static_cast<long long>(_rateLimitationRead));
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "setup proper_cp_and_sync=%d, no_cdir_by_sdir_name=%d, skip_zyr_file=%d, "
                  "integrity_check_on_resume=%d, fix_current_amount_on_resume=%d",
                  flag(o.isUseProperCopyAndSync), flag(o.isNoDirectoryCreationBySourceDirectoryName),
                  flag(o.getSkipZyrFile), flag(o.getIntegrityCheckOnResume), flag(o.getFixCurrentAmountOnResume));
    logFileIOExtension(CLAZZ, __LINE__, "setup", o);
}

const char* ZyrdtProperties::getCopyModeAsString() const {
    return ZyrdtModeWords::copyMode(static_cast<int32_t>(_options.getCopyMode));
}

const char* ZyrdtProperties::getOverwriteModeAsString() const {
    return ZyrdtModeWords::overwriteMode(static_cast<int32_t>(_options.getOverwriteMode));
}

const char* ZyrdtProperties::getFailActionModeAsString() const {
    return ZyrdtModeWords::failActionMode(static_cast<int32_t>(_options.getFailActionMode));
}

void ZyrdtProperties::_checkUsermaps() const {
    if (!_usermaps) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrdtProperties::_checkGroupmaps() const {
    if (!_groupmaps) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

const _zyr::util::ZyruUnixOwnerMapList& ZyrdtProperties::getUsermaps() const {
    _checkUsermaps();
    return *_usermaps;
}

const _zyr::util::ZyruUnixGroupMapList& ZyrdtProperties::getGroupmaps() const {
    _checkGroupmaps();
    return *_groupmaps;
}

}  // namespace _zyr::driver::transfer
