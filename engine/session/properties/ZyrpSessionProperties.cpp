#include "engine/session/properties/ZyrpSessionProperties.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <openssl/crypto.h>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEvent.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEvent.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventDefaultHandler.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventResponse.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/session/properties/ZyrpTildeExpansion.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpSessionProperties";

// The element at a zero-based position of one of the record's lists.
template <typename List>
const typename List::value_type& elementAt(const List& list, uint64_t index, const char* overText,
                                           const char* walkText) {
    if (index >= list.size()) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, overText);
    auto it = list.begin();
    for (uint64_t left = index; left > 0 && it != list.end(); --left) ++it;
    if (it == list.end()) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, walkText);
    return *it;
}

void wipe(std::string& text) noexcept {
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}
}  // namespace

ZyrpSessionProperties::UsernameHandler& ZyrpSessionProperties::USERNAME_INPUT_DEFAULT_HANDLER_() {
    static interaction::handler::ZyrpUsernameInputEventDefaultHandler handler;
    return handler;
}

ZyrpSessionProperties::PassphraseHandler& ZyrpSessionProperties::PASSPHRASE_INPUT_DEFAULT_HANDLER_() {
    static interaction::handler::ZyrpPassphraseInputEventDefaultHandler handler;
    return handler;
}

ZyrpSessionProperties* ZyrpSessionProperties::createInstance(uint8_t applicationType, UsernameHandler* usernameHandler,
                                                             PassphraseHandler* passphraseHandler) {
    try {
        auto* properties = new ZyrpSessionProperties();
        properties->_applicationType = applicationType;
        if (usernameHandler != nullptr) properties->_usernameHandler = usernameHandler;
        if (passphraseHandler != nullptr) properties->_passphraseHandler = passphraseHandler;
        return properties;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrpSessionProperties::ZyrpSessionProperties()
    : _usernameHandler(&USERNAME_INPUT_DEFAULT_HANDLER_()), _passphraseHandler(&PASSPHRASE_INPUT_DEFAULT_HANDLER_()) {}

ZyrpSessionProperties::~ZyrpSessionProperties() {
    wipe(_passphrase);
    _wipeSharedKey();
}

void ZyrpSessionProperties::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpSessionProperties::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpSessionProperties::setNoApplicationIO(uint32_t numberOfFiles, uint64_t fileSize, bool usingSpecialDevices,
                                               bool readingDevZero, bool readingDevZeroViaMmap,
                                               uint32_t timeToMeasureInSec) {
    _noAppIO = {numberOfFiles,         fileSize,          usingSpecialDevices, readingDevZero,
                readingDevZeroViaMmap, timeToMeasureInSec};
}

void ZyrpSessionProperties::setPeerInetAddress(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr) throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    if (length == 0) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    try {
        _peerInetAddress.assign(bytes, bytes + length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    char text[INET6_ADDRSTRLEN] = {};
    const char* rendered = nullptr;
    if (length == 16) rendered = ::inet_ntop(AF_INET6, bytes, text, sizeof text);
    if (length == 4) rendered = ::inet_ntop(AF_INET, bytes, text, sizeof text);
    _SEFOLogDebug(kClazz, 0, __LINE__, "set_peer_inet_address done %zu, %p, %d, %s", length,
                  static_cast<const void*>(rendered), errno, text);
}

uint16_t ZyrpSessionProperties::getCharacterTransferEncoding(uint64_t index) const {
    return elementAt(_encodings, index, "The given index of an encoding is over the number of them saved.",
                     "Finding an encoding by a specified index was failed though the index is valid.");
}

uint8_t ZyrpSessionProperties::getMessageDigestAlgorithm(uint64_t index) const {
    return elementAt(_digests, index, "The given index of an algorithm of digest is over the number of them saved.",
                     "Finding an algorithm by a specified index was failed though the index is valid.");
}

uint8_t ZyrpSessionProperties::getBlockCipherTransformation(uint64_t index) const {
    return elementAt(_transformations, index,
                     "The given index of a transformation for cipher is over the number of them saved.",
                     "Finding a transformation by a specified index was failed though the index is valid.");
}

void ZyrpSessionProperties::querySecondaryChannelServiceProperties(
    uint64_t index, ZyrpSessionSecondaryChannelServiceProperties& target) const {
    elementAt(_secondaryChannelServices, index,
              "The given index of secondary channel service properties is over the number of them saved.",
              "Finding secondary channel service properties by a specified index was failed though the index is "
              "valid.")
        ->query(target);
}

uint32_t ZyrpSessionProperties::countConnectionsOffered() const {
    uint32_t connections = 1;
    for (size_t d = 0; d < _secondaryChannelServices.size(); ++d) {
        const uint16_t degree = _secondaryChannelServices[d]->getMultipleDegree();
        connections += d == 0 ? std::max<uint16_t>(degree, 1) - 1 : degree;
    }
    return connections;
}

void ZyrpSessionProperties::addSecondaryChannelServiceProperties(
    const ZyrpSessionSecondaryChannelServiceProperties& properties) {
    _secondaryChannelServices.emplace_back(properties.createClone());
}

void ZyrpSessionProperties::setMessageDigset(uint8_t algorithm, uint16_t lengthInBits) {
    _messageDigest = algorithm;
    _messageDigestLengthInBits = lengthInBits;
}

void ZyrpSessionProperties::setCompressor(uint8_t algorithm, uint16_t level, bool headerMessages, bool contentMessages,
                                          bool contents) {
    _compressor = {algorithm, level, headerMessages, contentMessages, contents};
}

void ZyrpSessionProperties::setBlockCipherTransformation(uint8_t transformation, bool headerMessages,
                                                         bool contentMessages, bool contents) {
    _cipher = {transformation, headerMessages, contentMessages, contents};
}

void ZyrpSessionProperties::setPeerProtocolVersion(uint8_t version) {
    if (_peerProtocolVersion != 0 && _peerProtocolVersion >= version) return;
    _peerProtocolVersion = version;
    _SEFOLogDebug(kClazz, 0, __LINE__, "set_peer_proto_ver ver=%u.%u", ZyrpProtocolVersion::getVersionNumber(version),
                  ZyrpProtocolVersion::getVersionRevised(version));
}

void ZyrpSessionProperties::setSharedKey(const void* bytes, uint16_t length) {
    if (bytes == nullptr && length != 0) throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    std::unique_ptr<uint8_t[]> key;
    try {
        key.reset(new uint8_t[length]);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    if (length != 0) std::memcpy(key.get(), bytes, length);
    _wipeSharedKey();
    _sharedKey = std::move(key);
    _sharedKeyLength = length;
}

bool ZyrpSessionProperties::isMessageEncryptionDecided() const {
    return msg::_struct::body::ZyrpStructBlockCipherExtensionBody::isCryptographicTransformation(
        _cipher.transformation);
}

std::vector<ZyrpEnvironmentModifier> ZyrpSessionProperties::getEnvironmentVariableModifiersAsResponse() const {
    if (!_modifierResults.isInitialized() || !_modifierResults.isFixed()) return {};
    return _modifierResults.snapshot();
}

uint8_t* ZyrpSessionProperties::takeSharedKeyPtr() {
    _sharedKeyLength = 0;
    return _sharedKey.release();
}

void ZyrpSessionProperties::_wipeSharedKey() noexcept {
    if (_sharedKey) OPENSSL_cleanse(_sharedKey.get(), _sharedKeyLength);
    _sharedKey.reset();
    _sharedKeyLength = 0;
}

void ZyrpSessionProperties::setPassphrase(const std::string& passphrase) {
    wipe(_passphrase);
    _passphrase.reserve(passphrase.size());
    _passphrase.assign(passphrase);
}

void ZyrpSessionProperties::erasePassphrase() {
    wipe(_passphrase);
}

void ZyrpSessionProperties::requestUsername() {
    interaction::ZyrpUsernameInputEvent event;
    event.setHostname(_remoteHostname);
    ++_questionsAsked;
    std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> response(
        _usernameHandler->createPerform(event));
    auto* answer = dynamic_cast<interaction::ZyrpUsernameInputEventResponse*>(response.get());
    if (answer == nullptr) {
        _SEFOLogInfo(kClazz, 0, __LINE__, "The response of entering user name was not found.");
        return;
    }
    _auth.username = answer->getValue();
}

void ZyrpSessionProperties::requestPassphrase() {
    requestPassphrase("", "", false);
}

void ZyrpSessionProperties::requestPassphrase(const std::string& promptMessage, const std::string& prePromptMessage,
                                              bool) {
    // A key's passphrase too is asked for the host and user it is to log in
    // to: the one who answers needs to know which login it unlocks.
    interaction::ZyrpPassphraseInputEvent event;
    event.setHostname(_remoteHostname);
    event.setUsername(_auth.username);
    event.setPromptMessage(promptMessage);
    event.setPrePromptMessage(prePromptMessage);
    ++_questionsAsked;
    std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> response(
        _passphraseHandler->createPerform(event));
    auto* answer = dynamic_cast<interaction::ZyrpPassphraseInputEventResponse*>(response.get());
    if (answer == nullptr) {
        _SEFOLogInfo(kClazz, 0, __LINE__, "The response of entering pass phrase was not found.");
        return;
    }
    std::string value = answer->getValue();
    setPassphrase(value);
    wipe(value);
}

std::string& ZyrpSessionProperties::queryLoginUsernameDescription(std::string& text, bool spaceBeforeModule) const {
    text = _auth.username.empty() ? "anonymous" : _auth.username;
    if (!_auth.moduleName.empty()) {
        if (spaceBeforeModule) text += ' ';
        text += '[';
        text += _auth.moduleName;
        text += ']';
    }
    return text;
}

void ZyrpSessionProperties::setUnixUserPermission(uint32_t uid, uint32_t gid, uint16_t numberOfGroups,
                                                  const uint32_t* groups, bool lookupGroups,
                                                  const std::string& username) {
    if (numberOfGroups > UNIX_USER_GROUPS_MAX_) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    if (groups == nullptr && numberOfGroups != 0) throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    UnixUser user;
    user.present = true;
    user.uid = uid;
    user.gid = gid;
    user.numberOfGroups = numberOfGroups;
    if (numberOfGroups != 0) std::copy(groups, groups + numberOfGroups, user.groups.begin());
    user.lookupGroups = lookupGroups;
    user.username = username;
    _unixUser = std::move(user);
}

uint32_t ZyrpSessionProperties::getUnixUserPermissioinGroup(size_t index) const {
    if (index >= UNIX_USER_GROUPS_MAX_) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    return _unixUser.groups[index];
}

void ZyrpSessionProperties::setUserSecurityContext(const sefo::_rt::SefoUserSecurityContext& context) {
    _userSecurityContext.reset(context.createClone());
}

const sefo::_rt::SefoUserSecurityContext& ZyrpSessionProperties::getUserSecurityContext() const {
    if (!_userSecurityContext) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    return *_userSecurityContext;
}

void ZyrpSessionProperties::setUmask(const security::ZyrpPrivilegeSeparationUmask& umask) {
    _umask = umask;
    _SEFOLogDebug(kClazz, 0, __LINE__, "set_umask done (%s).", _umask.toString().c_str());
}

void ZyrpSessionProperties::setUmasks(const security::ZyrpPrivilegeSeparationUmask& umask,
                                      const security::ZyrpPrivilegeSeparationUmask& anonymous) {
    _umask = umask;
    _umaskAnonymous = anonymous;
    _SEFOLogDebug(kClazz, 0, __LINE__, "set_umasks done (user=%s, anonymous=%s).", _umask.toString().c_str(),
                  _umaskAnonymous.toString().c_str());
}

void ZyrpSessionProperties::setUmaskApplied(const security::ZyrpPrivilegeSeparationUmask& umask) {
    _umaskApplied = umask;
    _SEFOLogDebug(kClazz, 0, __LINE__, "set_umask_applied done (%s).", _umaskApplied.toString().c_str());
}

void ZyrpSessionProperties::setUserHomeDirectory(const std::string& path) {
    _userHomeDirectory = path;
    if (!_callback.inUse) return;
    _callback.scriptPath = ZyrpTildeExpansion::expand(_callback.scriptPath, _userHomeDirectory);
    _callback.dataStorePath = ZyrpTildeExpansion::expand(_callback.dataStorePath, _userHomeDirectory);
}

bool ZyrpSessionProperties::acquire(const _zyr::_rt::ZyrFile& file, uint32_t accessType, uint32_t& reason,
                                    bool canonical) const {
    return _documentRoots == nullptr || _documentRoots->acquire(file, accessType, reason, canonical);
}

void ZyrpSessionProperties::setupHomeIsolation() {
    if (_documentRoots != nullptr && !_userHomeDirectory.empty())
        _documentRoots->setupHomeIsolation(_userHomeDirectory);
}

const std::string* ZyrpSessionProperties::getDefaultDocumentRoot() const {
    return _documentRoots == nullptr ? nullptr : _documentRoots->getDefaultDocumentRootPath();
}

void ZyrpSessionProperties::setCallbackScript(bool inUse, const std::string& scriptPath,
                                              const std::string& dataStorePath, bool homeIsolation,
                                              bool homeIsolationLogical, bool noSymbolicLink) {
    _callback = {inUse, scriptPath, dataStorePath, homeIsolation, homeIsolationLogical, noSymbolicLink};
}

}  // namespace _zyr::proto
