#include "engine/operations/driver/VuriSessionDriver.h"

#include <cstdlib>

#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/session/properties/ZyrpMappedUser.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriSessionDriver";
}

VuriSessionDriver::VuriSessionDriver(_zyr::proto::ZyrpSessionProperties* properties,
                                     VuriSessionOperationHandler* handler, VuriDocumentRoots* documentRoots)
    : _properties(properties), _handler(handler), _documentRoots(documentRoots) {}

VuriSessionDriver::~VuriSessionDriver() {
    std::free(_handle);
    _handle = nullptr;
    _properties = nullptr;
    _handler = nullptr;
    _documentRoots = nullptr;
}

void VuriSessionDriver::_setSessionDriverHandle(_ZFMP_SESS_DRIVER* handle) {
    if (handle == _handle) return;
    std::free(_handle);
    _handle = handle;
}

_zyr::proto::ZyrpSessionProperties* VuriSessionDriver::_sessionProperties() const {
    if (_properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _properties;
}

VuriSessionOperationHandler* VuriSessionDriver::_operationHandler() const {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _handler;
}

uint8_t VuriSessionDriver::getProtocolVersion() const {
    return _sessionProperties()->getNegotiatedProtocolVersion();
}

uint8_t VuriSessionDriver::getProtocolVersionNumber() const {
    return _zyr::proto::ZyrpProtocolVersion::getVersionNumber(getProtocolVersion());
}

uint8_t VuriSessionDriver::getProtocolVersionRevised() const {
    return _zyr::proto::ZyrpProtocolVersion::getVersionRevised(getProtocolVersion());
}

#define VURI_PROPERTY_GETTER(Type, Name)     \
    Type VuriSessionDriver::Name() const {   \
        return _sessionProperties()->Name(); \
    }
VURI_PROPERTY_GETTER(bool, isNoApplicationIO)
VURI_PROPERTY_GETTER(uint32_t, getNoApplicationIONumberOfFiles)
VURI_PROPERTY_GETTER(uint64_t, getNoApplicationIOFileSize)
VURI_PROPERTY_GETTER(bool, isNoApplicationIOUsingSpecialDevices)
VURI_PROPERTY_GETTER(bool, isNoApplicationIOReadingDevZero)
VURI_PROPERTY_GETTER(bool, isNoApplicationIOReadingDevZeroViaMmap)
VURI_PROPERTY_GETTER(uint32_t, getNoApplicationIOTimeToMeasureInSec)
VURI_PROPERTY_GETTER(uint16_t, getCharacterTransferEncoding)
VURI_PROPERTY_GETTER(uint8_t, getMessageDigestAlgorithm)
VURI_PROPERTY_GETTER(uint16_t, getMessageDigestLengthInBits)
VURI_PROPERTY_GETTER(uint8_t, getCompressorAlgorithm)
VURI_PROPERTY_GETTER(uint16_t, getCompressorLevel)
VURI_PROPERTY_GETTER(bool, isContentCompression)
VURI_PROPERTY_GETTER(bool, isContentSecurity)
VURI_PROPERTY_GETTER(const uint8_t*, getSharedKeyPtr)
VURI_PROPERTY_GETTER(uint16_t, getSharedKeyLength)
VURI_PROPERTY_GETTER(uint64_t, getBufferSize)
VURI_PROPERTY_GETTER(const std::string&, getUsername)
VURI_PROPERTY_GETTER(const std::string&, getUserHomeDirectory)
VURI_PROPERTY_GETTER(const std::string&, getWorkingDirectory)
VURI_PROPERTY_GETTER(bool, isUsingCallbackScript)
VURI_PROPERTY_GETTER(const std::string&, getCallbackScriptDataStorePath)
VURI_PROPERTY_GETTER(bool, hasUnixUserPermissioin)
VURI_PROPERTY_GETTER(uint32_t, getUnixUserPermissioinUID)
VURI_PROPERTY_GETTER(uint32_t, getUnixUserPermissioinGID)
VURI_PROPERTY_GETTER(bool, isApplyUserPermission)
#undef VURI_PROPERTY_GETTER

uint8_t VuriSessionDriver::getBlockCipherTransformation() const {
    return static_cast<uint8_t>(_sessionProperties()->getBlockCipherTransformation() & 0xFF);
}

uint8_t* VuriSessionDriver::takeSharedKeyPtr() {
    return _sessionProperties()->takeSharedKeyPtr();
}

void VuriSessionDriver::setWorkingDirectory(const std::string& path) {
    _sessionProperties()->setWorkingDirectory(path);
}

const std::string& VuriSessionDriver::getCallbackScriptParameterSavedPath() const {
    return _operationHandler()->getCallbackScriptParametersSavedPath();
}

const std::string& VuriSessionDriver::getCallbackScriptOutputSavedPath() const {
    return _operationHandler()->getCallbackScriptOutputSavedPath();
}

SEFOLogHandler* VuriSessionDriver::getCallbackScriptParameterOutputLogHandler() const {
    return _operationHandler()->getCallbackScriptParameterOutputLogHandler();
}

SEFOLogHandler* VuriSessionDriver::getCallbackScriptOutputOutputLogHandler() const {
    return _operationHandler()->getCallbackScriptOutputOutputLogHandler();
}

void VuriSessionDriver::prepareCallbackResources() {
    // The files are handed to the user's script, in a folder that may be the
    // user's own (the store below a home): made as the server, a name the
    // user swapped for a link between their making and their opening wrote
    // the server's text into whatever file the link led to. Made as the user
    // the session acts for, the kernel refuses what that user may not write.
    _zyr::util::ZyruFileSystemIdentity::Scope asUser;
    _zyr::proto::ZyrpMappedUser::actAs(*_sessionProperties(), asUser);
    _operationHandler()->prepareCallbackResources();
}

bool VuriSessionDriver::acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason,
                                bool canonical) {
    const bool inCanonical = canonical && _operationHandler()->isValidateDocumentPointInCanonical();
    VuriDocumentRoots* roots = _roots();
    return roots == nullptr || roots->acquire(file, kind, reason, inCanonical);
}

bool VuriSessionDriver::acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason,
                                bool canonical, std::optional<VuriDocumentRoot::CheckedPath>& held,
                                const VuriDocumentRoot::ResolvedByCaller& resolved) {
    const bool inCanonical = canonical && _operationHandler()->isValidateDocumentPointInCanonical();
    VuriDocumentRoots* roots = _roots();
    return roots == nullptr || roots->acquire(file, kind, reason, inCanonical, held, resolved);
}

bool VuriSessionDriver::acquire(const _zyr::_rt::ZyrFile& first, const _zyr::_rt::ZyrFile& second,
                                DOC_RJT_REASON& reason, bool canonical) {
    const bool inCanonical = canonical && _operationHandler()->isValidateDocumentPointInCanonical();
    VuriDocumentRoots* roots = _roots();
    return roots == nullptr || roots->acquire(first, {}, second, {}, reason, inCanonical);
}

int VuriSessionDriver::openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical) {
    const bool inCanonical = canonical && _operationHandler()->isValidateDocumentPointInCanonical();
    VuriDocumentRoots* roots = _roots();
    if (roots == nullptr) return VuriDocumentRoots().openBeneath(file, flags, mode, inCanonical);
    return roots->openBeneath(file, flags, mode, inCanonical);
}

bool VuriSessionDriver::hasDocumentRoots() const {
    const VuriDocumentRoots* roots = _roots();
    return roots != nullptr && roots->size() > 0;
}

VuriDocumentRoots* VuriSessionDriver::_roots() const {
    if (_documentRoots != nullptr) return _documentRoots;
    if (_properties == nullptr) return nullptr;
    _zyr::proto::ZyrpSessionDocumentRoots* held = _properties->getDocumentRoots();
    if (held == nullptr) return nullptr;
    // Roots of a kind this layer cannot read bound nothing it could check:
    // no access rather than every access.
    auto* own = dynamic_cast<_zyr::node::ZyrnSessionDocumentRoots*>(held);
    if (own == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "Unknown document roots.");
    return &own->getDocumentRoots();
}

}  // namespace _zyr::driver::_session
