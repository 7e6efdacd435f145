// The session's keys and its secure message filters: the encryption and
// decryption filters built from the negotiated cipher, digest and
// data-encryption key, the key handed to the channels, and the additional
// authenticated data that binds every SECURE message to the transport.
#include <memory>
#include <new>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructProtocolHeader.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto {

using msg::_struct::body::ZyrpStructBlockCipherExtensionBody;
using msg::filter::ZyrpMessageIOFilter;

namespace {

// Turns the negotiated cipher, digest and data-encryption key into a pair of message filters, and
// hands the same key to the secondary channels. The pair is built on first demand by either filter
// getter and kept by the handler; until the key is loaded, or on a loopback, the getters return
// null. Building needs the session properties and the primary channel, because eight bytes
// describing the transport go into both filters. The queries read this state without building
// anything, so their answers change once a getter has run.
constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;
// Matches the bytes 0 to 7 that queryAaData writes; the constant, those writes and the length test
// there have to change together.
constexpr size_t AA_DATA_LENGTH = 8;
// These codes become part of the additional authenticated data, so both ends of a session must use
// the same values. A code of 0 remains when the channel is none of the three kinds.
constexpr uint8_t AA_TRANSPORT_SOCKET = 1;
constexpr uint8_t AA_TRANSPORT_KELV = 2;
constexpr uint8_t AA_TRANSPORT_WEBSOCKET = 3;

// The data-encryption key's length by the two-call rule: a key manager that
// answers a null buffer without reporting the length is an internal error.
size_t dataEncryptionKeyLength(const security::ZyrpProtectedKeyManager& manager) {
    try {
        // The exception is the expected outcome here: asked with no buffer, a manager holding a
        // 32-byte key throws with 32 as the required length, and that becomes the result. A
        // required length of 0 is passed on for the callers to judge.
        manager.getDataEncryptionKeyBytes(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        return static_cast<size_t>(e.getRequired());
    }
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

// A wiped copy of the data-encryption key of the given length.
_zyr::security::ZyrsSecretBytes copyOfDataEncryptionKey(const security::ZyrpProtectedKeyManager& manager,
                                                        size_t length) {
    try {
        _zyr::security::ZyrsSecretBytes key(length);
        // The buffer is allocated at the announced length and then cut to what the manager really
        // wrote, so size() is the length of the key even if fewer bytes came back.
        key.truncate(manager.getDataEncryptionKeyBytes(key.data(), key.size()));
        return key;
    } catch (const std::bad_alloc& e) {
        // An allocation failure is converted so that callers see it as one of the library's own
        // exceptions.
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace

// --- Filter pairs

void ZyrpSessionHandler::createSecureMessageIOFilters(ZyrpMessageIOFilter** encryption,
                                                      ZyrpMessageIOFilter** decryption) {
    // The caller owns both filters and has to delete them; the handler's own pair is not touched
    // by this call.
    _createSecureMessageIOFilters(encryption, decryption);
}

void ZyrpSessionHandler::_createSecureMessageIOFilters(ZyrpMessageIOFilter** encryption,
                                                       ZyrpMessageIOFilter** decryption) {
    if (encryption == nullptr || decryption == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *encryption = nullptr;
    *decryption = nullptr;
    // Two null filters are a regular result, not an error: a loopback, a transformation without
    // cryptography or a key not yet loaded needs none. The middle test is also false for null
    // properties.
    if (_loopback || !_isSecureCipherTransformationChoosen() || !isProtectedKeyLoaded()) return;
    const ZyrpSessionProperties& properties = _checkProps();
    const size_t keyLength = dataEncryptionKeyLength(*_security.protectedKeyManager());
    // The key was reported as loaded just above, so a length of 0 contradicts that and is raised.
    // _loadSharedKeyToSecondaryChannelsCluster, which makes no such test first, simply returns on
    // 0.
    if (keyLength == 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    const _zyr::security::ZyrsSecretBytes key = copyOfDataEncryptionKey(*_security.protectedKeyManager(), keyLength);
    uint8_t aaData[AA_DATA_LENGTH] = {};
    // Throws when the primary channel has not been built yet, so filters cannot be created before
    // it.
    queryAaData(aaData, sizeof aaData);
    const uint8_t transformation = properties.getBlockCipherTransformation();
    const uint8_t digest = properties.getMessageDigestAlgorithm();
    const bool noIntegrity = properties.isNoDataIntegrityChecking();
    // The encryption filter is held here until the decryption filter exists too. If creating the
    // second one throws, the first is freed and both of the caller's pointers are still null.
    std::unique_ptr<ZyrpMessageIOFilter> out;
    try {
        out.reset(ZyrpMessageIOFilter::createEncryptionIOFilter(transformation, key.data(), key.size(), digest,
                                                                noIntegrity, aaData, sizeof aaData));
        *decryption = ZyrpMessageIOFilter::createDecryptionIOFilter(transformation, key.data(), key.size(), digest,
                                                                    noIntegrity, aaData, sizeof aaData);
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, uint16_t{0});
    }
    *encryption = out.release();
}

void ZyrpSessionHandler::_setupSecureMessageIOFilters() {
    ZyrpMessageIOFilter* encryption = nullptr;
    ZyrpMessageIOFilter* decryption = nullptr;
    _createSecureMessageIOFilters(&encryption, &decryption);
    // Nothing to install yet. The members stay as they are, and the next call of a getter tries
    // again.
    if (encryption == nullptr && decryption == nullptr) return;
    // The filters are used only as a pair, so a lone one is discarded and reported.
    if (encryption == nullptr || decryption == nullptr) {
        delete encryption;
        delete decryption;
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    // The old pair goes only after the new one is complete, so a failure above leaves the session
    // with working filters. Pointers returned earlier by the getters become invalid here.
    delete _encryptionFilter;
    delete _decryptionFilter;
    _encryptionFilter = encryption;
    _decryptionFilter = decryption;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_secure_msg_filter done.");
}

ZyrpMessageIOFilter* ZyrpSessionHandler::getEncryptionMessageIOFilter() {
    // Building one filter builds both. The result can still be null, so callers must test it.
    if (_encryptionFilter == nullptr) _setupSecureMessageIOFilters();
    return _encryptionFilter;
}

ZyrpMessageIOFilter* ZyrpSessionHandler::getDecryptionMessageIOFilter() {
    if (_decryptionFilter == nullptr) _setupSecureMessageIOFilters();
    return _decryptionFilter;
}

bool ZyrpSessionHandler::hasEncryptionMessageIOFilter(bool requireMac) const {
    // With requireMac unset, any filter counts; with it set, the filter must also carry a MAC.
    // Unlike the getter, this does not build a missing filter.
    return _encryptionFilter != nullptr && (!requireMac || _encryptionFilter->hasMac());
}

bool ZyrpSessionHandler::hasDecryptionMessageIOFilter(bool requireMac) const {
    return _decryptionFilter != nullptr && (!requireMac || _decryptionFilter->hasMac());
}

std::string ZyrpSessionHandler::getEncryptionMessageIOFilterMacAlgorithm() const {
    // The name can be asked for only once the filters exist; it is not a reason to build them.
    if (_encryptionFilter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _encryptionFilter->getMacAlgorithm();
}

std::string ZyrpSessionHandler::getDecryptionMessageIOFilterMacAlgorithm() const {
    if (_decryptionFilter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _decryptionFilter->getMacAlgorithm();
}

// --- Security queries

bool ZyrpSessionHandler::isSecureSessionAvailable() {
    // False until the pair has been built, even if the cipher is negotiated and the key loaded.
    return _encryptionFilter != nullptr && _decryptionFilter != nullptr;
}

bool ZyrpSessionHandler::isSecureSessionNegotiated() const {
    return _isCipherTransformationNegotiated();
}

// Negotiated means that the transformation is a defined one, which includes a defined value
// without cryptography. _isSecureCipherTransformationChoosen is narrower and accepts only
// cryptographic ones.
bool ZyrpSessionHandler::_isCipherTransformationNegotiated() const {
    return _properties != nullptr &&
           ZyrpStructBlockCipherExtensionBody::isDefined(_properties->getBlockCipherTransformation());
}

bool ZyrpSessionHandler::isSecureSessionChoosen() const {
    return _isSecureCipherTransformationChoosen();
}

bool ZyrpSessionHandler::_isSecureCipherTransformationChoosen() const {
    return _properties != nullptr && ZyrpStructBlockCipherExtensionBody::isCryptographicTransformation(
                                         _properties->getBlockCipherTransformation());
}

bool ZyrpSessionHandler::isProtectedKeyLoaded() const {
    return _security.protectedKeyManager() != nullptr && _security.protectedKeyManager()->isProtectedKeyLoaded();
}

// A loopback needs no key, and neither does a session that negotiated a defined transformation
// without cryptography. In the remaining cases, a cryptographic transformation or none negotiated
// yet, operations wait for the loaded key.
bool ZyrpSessionHandler::isOperationExchangeAvailable() const {
    if (_loopback) return true;
    if (_isCipherTransformationNegotiated() && !_isSecureCipherTransformationChoosen()) return true;
    return isProtectedKeyLoaded();
}

// --- The key and the additional data for the channels

void ZyrpSessionHandler::_loadSharedKeyToSecondaryChannelsCluster() {
    if (_secondaryChannelCluster == nullptr || _security.protectedKeyManager() == nullptr) return;
    const size_t keyLength = dataEncryptionKeyLength(*_security.protectedKeyManager());
    if (keyLength == 0) return;
    const _zyr::security::ZyrsSecretBytes key = copyOfDataEncryptionKey(*_security.protectedKeyManager(), keyLength);
    // On a loopback the handler is still set up, but with a key length of 0, in line with
    // getSharedKeyBytes, which reports 0 there.
    _secondaryChannelCluster->setupAuthenticationHandler(key.data(), _loopback ? 0 : key.size());
}

size_t ZyrpSessionHandler::getSharedKeyBytes(uint8_t* buffer, size_t length) {
    // Tested before the key manager, so a loopback session without one gets 0 instead of an
    // exception. Otherwise the manager's buffer rules apply, and its insufficient-buffer exception
    // reaches the caller.
    if (_loopback) return 0;
    if (_security.protectedKeyManager() == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _security.protectedKeyManager()->getDataEncryptionKeyBytes(buffer, length);
}

size_t ZyrpSessionHandler::queryAaData(uint8_t* buffer, size_t length) {
    // A return of 0 means that nothing was written. A longer buffer is accepted, and only its
    // first 8 bytes are filled.
    if (buffer == nullptr || length < AA_DATA_LENGTH) return 0;
    const ZyrpSessionProperties& properties = _checkProps();
    _checkPrimaryChannel();
    uint8_t transport = 0;
    uint16_t port = 0;
    if (_primaryChannel->isSocket()) {
        transport = AA_TRANSPORT_SOCKET;
        const int socket = _primaryChannel->getSocket();
        // Both ends have to arrive at the same number, so each takes the server's port: the
        // accepting side its own local port, the requesting side the port of its peer.
        port = _acceptingSide ? transport::ZyrtSocketUtil::_get_sockport(socket)
                              : transport::ZyrtSocketUtil::_get_peerport(socket);
    } else if (_primaryChannel->isKelv()) {
        transport = AA_TRANSPORT_KELV;
        port = transport::ZyrtKelvUtil::_get_udp_port(_primaryChannel->getKelvSocket());
    } else if (_primaryChannel->isWebSocket()) {
        transport = AA_TRANSPORT_WEBSOCKET;
        const int socket = _primaryChannel->getWebSocket();
        // Through an HTTP proxy the peer of the requesting side's TCP
        // connection is the proxy: the server's port is then the one the
        // WebSocket was opened to, which a direct connection shares.
        const uint16_t opened = _acceptingSide ? 0 : properties.getConnectionPort();
        // The requesting side uses the port from the properties and asks the socket for its peer's
        // port only when that one is 0.
        port = _acceptingSide ? transport::ZyrtWebSocketUtil::_get_sockport(socket)
               : opened != 0  ? opened
                              : transport::ZyrtWebSocketUtil::_get_peerport(socket);
    }
    buffer[0] = msg::_struct::header::ZyrpStructProtocolHeader::getMagic();
    buffer[1] = 2;
    buffer[2] = transport;
    buffer[3] = 0;
    // The port is stored high byte first, whatever the byte order of the host: 8443 is 0x20FB and
    // gives 0x20 in byte 4 and 0xFB in byte 5. The unused bytes are set to 0, because a difference
    // in any byte between the two ends would make authenticated messages fail.
    buffer[4] = static_cast<uint8_t>(port >> 8);
    buffer[5] = static_cast<uint8_t>(port & 0xFF);
    buffer[6] = 0;
    buffer[7] = 0;
    return AA_DATA_LENGTH;
}

}  // namespace _zyr::proto
