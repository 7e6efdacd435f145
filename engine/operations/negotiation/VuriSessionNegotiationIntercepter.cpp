#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"

#include <new>

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEvent.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEventListener.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::_session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::ZyrpString;
using _zyr::proto::msg::ZyrpApplicationAttributeMembers;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {

constexpr const char* CLAZZ = "_zyr::driver::_session::VuriSessionNegotiationIntercepter";
constexpr uint8_t ATTRIBUTE_STRING = 1;
constexpr uint8_t ATTRIBUTE_UINT8 = 2;
constexpr uint8_t ATTRIBUTE_UINT16 = 3;
constexpr uint8_t ATTRIBUTE_UINT32 = 4;
constexpr uint8_t ATTRIBUTE_UINT64 = 5;
constexpr uint8_t MODIFIER_FLAG = 0x01;
constexpr uint8_t MODIFIER_LAST = 0x40;

uint8_t commandOf(const _zyr::proto::msg::ZyrpMessage* message) {
    return message == nullptr ? 0 : message->getCommandType();
}

std::string hostEncoding() {
    std::string encoding;
    _zyr::_rt::ZyrSystem::queryHostEncoding(encoding);
    return encoding;
}

// The bytes of a string in the transfer encoding, held while a message
// copies them.
struct Converted {
    std::unique_ptr<ZyrpString> bytes;
    Converted(const VuriStringConverter& converter, const std::string& text) : bytes(converter.convert(text)) {}
    uint16_t length() const { return bytes->getLength(); }
    const void* data() const { return bytes->getBytesPtr(); }
};

std::string inverted(const VuriStringConverter& converter, uint16_t length, const uint8_t* bytes) {
    if (length == 0 || bytes == nullptr) return std::string();
    try {
        const ZyrpString text(length, bytes);
        return converter.invert(text);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Whether the session authenticates through the SSH agent: the user asked
// for it, an agent with keys answers, and the server takes it; the
// properties set so, with a notice where the server alone stands in the way.
bool settleAgentAuthentication(_zyr::proto::ZyrpSessionProperties& properties,
                               const _zyr::node::ZyrnInitiatorProperties& initiator, uint8_t peer, const char* name) {
    uint32_t keys = 0;
    bool agent = false;
    try {
        keys = _zyr::auth::token::ZyrsaPKAToken::keyAgentListKeys(nullptr, nullptr, &agent);
    } catch (...) {
        keys = 0;
        agent = false;
    }
    const bool askedForAgent = initiator.isSshKeyAgent();
    const bool serverHasAgentAuth =
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_SSH_KA_AUTH_, peer);
    const bool agentAuth = askedForAgent && agent && keys > 0 && serverHasAgentAuth;
    properties.setSshKeyAgentAuthentication(agentAuth);
    const bool boundAgent = initiator.isPrivateKeyFileBoundSshKeyAgent() && agentAuth;
    properties.setPrivateKeyPathBoundSshKeyAgent(boundAgent);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s::no_modify_proto_ver ssh_key_agent_auth=%d[app=%d, working=%d(keys=%u), server=%d], "
                  "ident-bound-agent=%d[app=%d]",
                  name, agentAuth ? 1 : 0, askedForAgent ? 1 : 0, agent ? 1 : 0, keys, serverHasAgentAuth ? 1 : 0,
                  boundAgent ? 1 : 0, initiator.isPrivateKeyFileBoundSshKeyAgent() ? 1 : 0);
    if (!agentAuth && askedForAgent && agent && keys > 0) {
        static const char* const notice =
            "SSH key agent feature will be disabled since the server dose not support it.";
        _ZYR_CLITerminalLog(true, "%s", notice);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", notice);
    }
    return agentAuth;
}

// Offers the server the lowest protocol version that still has every
// feature the session keeps (all but doneWithout), where that is lower than
// the HELLO's own.
void lowerHelloVersion(ZyrpHelloMessage& hello, const std::set<int32_t>& doneWithout, uint8_t peer, const char* name) {
    const uint8_t defaultVersion = hello.getProtocolVersion();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s::modify_proto_ver default=%u.%u", name,
                  ZyrpProtocolVersion::getVersionNumber(defaultVersion),
                  ZyrpProtocolVersion::getVersionRevised(defaultVersion));
    std::set<int32_t> needed;
    ZyrpProtocolVersionUtility::queryAllFeatures(needed);
    for (int32_t feature : doneWithout) needed.erase(feature);
    const uint8_t lowest = ZyrpProtocolVersionUtility::getMinimumProtocolVersion(needed, defaultVersion);
    if (lowest < defaultVersion) {
        if (ZyrpProtocolVersionUtility::isSupported(
                ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, peer)) {
            hello.setProtocolVersionFirst(lowest);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s::send_modified_proto_ver %u.%u, via_hello_ext", name,
                          ZyrpProtocolVersion::getVersionNumber(lowest),
                          ZyrpProtocolVersion::getVersionRevised(lowest));
        } else {
            hello.setProtocolVersion(lowest);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s::send_modified_proto_ver %u.%u", name,
                          ZyrpProtocolVersion::getVersionNumber(lowest),
                          ZyrpProtocolVersion::getVersionRevised(lowest));
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver done.");
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s::no_modify_proto_ver %u.%u, identical_or_more", name,
                      ZyrpProtocolVersion::getVersionNumber(defaultVersion),
                      ZyrpProtocolVersion::getVersionRevised(defaultVersion));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver done (ident or newer).");
    }
}

}  // namespace

// Construction.

VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter() = default;

VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, const _zyr::node::ZyrnInitiatorProperties& initiatorProperties,
    AuthenticationListener* listener)
    : _hostEncoding(hostEncoding()),
      _initiator(initiatorProperties.createClone()),
      _sessionPropertiesPtr(properties),
      _authenticationListener(listener) {}

VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : _hostEncoding(hostEncoding()), _responder(responderProperties.createClone()), _sessionPropertiesPtr(properties) {}

VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter(const VuriSessionNegotiationIntercepter& other)
    : ZyrpSessionNegotiationIntercepter(other),
      _applicationType(other._applicationType),
      _hostEncoding(other._hostEncoding),
      _sessionPropertiesPtr(other._sessionPropertiesPtr),
      _sessionHandlerPtr(other._sessionHandlerPtr),
      _operationHandler(other._operationHandler),
      _authenticationListener(other._authenticationListener) {}

VuriSessionNegotiationIntercepter::~VuriSessionNegotiationIntercepter() = default;

VuriSessionNegotiationIntercepter& VuriSessionNegotiationIntercepter::operator=(
    const ZyrpSessionNegotiationIntercepter& base) {
    const auto* other = dynamic_cast<const VuriSessionNegotiationIntercepter*>(&base);
    if (other == nullptr || other == this) return *this;
    _converter.reset();
    _initiator.reset();
    _responder.reset();
    _applicationType = other->_applicationType;
    _hostEncoding = other->_hostEncoding;
    _sessionPropertiesPtr = other->_sessionPropertiesPtr;
    _sessionHandlerPtr = other->_sessionHandlerPtr;
    _operationHandler = other->_operationHandler;
    _authenticationListener = other->_authenticationListener;
    return *this;
}

// Accessors.

void VuriSessionNegotiationIntercepter::setSessionHandler(ZyrpSessionHandler* handler) {
    _sessionHandlerPtr = handler;
    if (_operationHandler != nullptr) _operationHandler->setSessionHandler(handler);
}

VuriSessionNegotiationIntercepter::ZyrpSessionProperties& VuriSessionNegotiationIntercepter::_sessionProperties()
    const {
    if (_sessionPropertiesPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_sessionPropertiesPtr;
}

VuriSessionNegotiationIntercepter::ZyrpSessionHandler& VuriSessionNegotiationIntercepter::_sessionHandler() const {
    if (_sessionHandlerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_sessionHandlerPtr;
}

const VuriStringConverter& VuriSessionNegotiationIntercepter::_checkConverter() const {
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_converter;
}

const _zyr::node::ZyrnInitiatorProperties& VuriSessionNegotiationIntercepter::_checkInitiator() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_initiator;
}

bool VuriSessionNegotiationIntercepter::_hasSessionOptions(uint32_t mask) const {
    return _sessionProperties().hasOptions(mask);
}

void VuriSessionNegotiationIntercepter::_setSessionOptions(uint32_t mask) {
    _sessionProperties().setOptions(mask);
}

void VuriSessionNegotiationIntercepter::_clearSessionOptions(uint32_t mask) {
    _sessionProperties().clearOptions(mask);
}

void VuriSessionNegotiationIntercepter::_setOperationHandler(VuriSessionOperationHandler* handler) {
    if (_operationHandler != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _operationHandler = handler;
}

void VuriSessionNegotiationIntercepter::_setStringConverterToOperationHandler() {
    if (_operationHandler != nullptr) _operationHandler->setStringConverter(_converter.get());
}

void VuriSessionNegotiationIntercepter::_setStringConverterToHandler() {
    _sessionHandler().setStringConverter(_converter.get());
}

void VuriSessionNegotiationIntercepter::setPauseRequiredOutOfOperation(bool on) {
    if (_sessionPropertiesPtr != nullptr) _sessionPropertiesPtr->setPauseRequiredOutOfOperation(on);
}

void VuriSessionNegotiationIntercepter::queryTransportEndPointDescription(std::string& proto, std::string& local,
                                                                          std::string& foreign) const {
    if (_sessionHandlerPtr != nullptr) _sessionHandlerPtr->queryTransportEndPointDescription(proto, local, foreign);
}

void VuriSessionNegotiationIntercepter::queryLoginUsernameDescription(std::string& text) const {
    if (_sessionHandlerPtr != nullptr) _sessionHandlerPtr->queryLoginUsernameDescription(text);
}

bool VuriSessionNegotiationIntercepter::isUsingSessionSecurity() const {
    const ZyrpSessionHandler& handler = _sessionHandler();
    return handler.hasEncryptionMessageIOFilter(false) && handler.hasDecryptionMessageIOFilter(false);
}

bool VuriSessionNegotiationIntercepter::isUserDirecotryFallbackAvailable() const {
    return _responder != nullptr && _responder->isUserDirectoryFallbackAvailable();
}

bool VuriSessionNegotiationIntercepter::isUsingPrivilegeSeparation() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _responder->isUsePrivilegeSeparation();
}

void VuriSessionNegotiationIntercepter::_loadStringConverter(uint16_t encoding) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sconv ...");
    _converter.reset();
    try {
        _converter = std::make_unique<VuriStringConverter>(_hostEncoding, encoding);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    _setStringConverterToOperationHandler();
    _setStringConverterToHandler();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sconv done.");
}

// The hooks.

void VuriSessionNegotiationIntercepter::onNextMessage(ZyrpSessionProperties& properties, int step, ZyrpMessage* message,
                                                      bool opParamExchange) {
    if (message == nullptr) return;
    if (step == STEP_HELLO_) {
        _onNextMessageAfterHello(properties, message);
    } else if (step == STEP_WELCOME_) {
        _onNextMessageAfterWelcome(properties, message);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg %d, msg=%u, op_param_exchange=%d.", step, commandOf(message),
                  opParamExchange ? 1 : 0);
}

#define VURI_LOGGING_HOOK(Name, Text)                                                                              \
    void VuriSessionNegotiationIntercepter::Name(ZyrpSessionProperties&, int step, ZyrpMessage* message,           \
                                                 bool opParamExchange) {                                           \
        if (message != nullptr) {                                                                                  \
            _SEFOLogDebug(CLAZZ, 0, __LINE__, Text " %d, msg=%u, op_param_exchange=%d.", step, commandOf(message), \
                          opParamExchange ? 1 : 0);                                                                \
        }                                                                                                          \
    }
VURI_LOGGING_HOOK(onComplete, "on_complete")
VURI_LOGGING_HOOK(onCompleted, "on_completed")
VURI_LOGGING_HOOK(onFail, "on_fail")
VURI_LOGGING_HOOK(onFailed, "on_failed")
VURI_LOGGING_HOOK(onNotify, "on_notify")
#undef VURI_LOGGING_HOOK

void VuriSessionNegotiationIntercepter::onNotified(ZyrpSessionProperties& properties, int step, ZyrpMessage* message,
                                                   bool opParamExchange) {
    if ((step == STEP_WELCOME_ || step == STEP_HELLO_) && properties.getCharacterTransferEncoding() != 0) {
        _loadStringConverter(properties.getCharacterTransferEncoding());
    }
    if (step == STEP_RESPONSE_) {
        _onNotifiedAfterResponse(properties, message);
    } else if (step == STEP_HELLO_) {
        _onNotifiedAfterHello(&properties, message);
    } else if (step == STEP_WELCOME_) {
        _onNotifiedAfterWelcome(&properties, message);
    }
    if (message != nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified %d, msg=%u, op_param_exchange=%d.", step, commandOf(message),
                      opParamExchange ? 1 : 0);
    }
}

void VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcome(ZyrpSessionProperties& properties,
                                                                   ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome ...");
    _onNextMessageAfterWelcomeSetupApplicationAttributes(properties, message);
    _onNextMessageAfterWelcomeSetupEnvironmentModifiers(properties, message);
    _onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome done.");
}

void VuriSessionNegotiationIntercepter::_onNextMessageAfterHello(ZyrpSessionProperties& properties,
                                                                 ZyrpMessage* message) {
    _onNextMessageAfterHelloSetupApplicationAttributes(properties, message);
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterWelcome(ZyrpSessionProperties* properties,
                                                                ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_welcome ...");
    if (properties == nullptr || message == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_welcome aborted [null_ptr_exception].");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (!message->isWelcome()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_welcome skipped [not_welcome].");
        return;
    }
    if (!properties->isRequireAuth()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_welcome skipped [auth_not_required].");
        return;
    }
    const _zyr::node::ZyrnInitiatorProperties& initiator = _checkInitiator();
    const VuriStringConverter& converter = _checkConverter();
    if (_authenticationListener != nullptr) {
        _zyr::proto::interaction::ZyrpAuthenticationEvent started;
        started.setHostname(properties->getRemoteHostname());
        _authenticationListener->onStarted(started);
    }
    if (!initiator.getUsername().empty()) {
        properties->setUsername(initiator.getUsername());
    } else {
        properties->requestUsername();
    }
    properties->setUsernameBytes(converter.convert(properties->getUsername()));
    properties->setPassphrase(initiator.getPassphrase());
    properties->setPrivateKeysSearchDir(initiator.getPrivateKeySearchDir());
    properties->setPrivateKeyPathDescriptions(initiator.getPrivateKeyFiles());
    properties->setPrivateKeyPathDescriptionSelector(initiator.getPrivateKeyFileSelector());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_welcome done.");
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterHello(ZyrpSessionProperties* properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello ...");
    if (properties == nullptr || message == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello aborted [null_ptr_exception].");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (!message->isHello()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello aborted [not_hello].");
        return;
    }
    const VuriStringConverter& converter = _checkConverter();
    if (properties->isRequireAuth() && properties->getUsernameBytes() != nullptr) {
        properties->setUsername(converter.invert(*properties->getUsernameBytes()));
    }
    _onNotifiedAfterHelloLoadApplicationAttributes(*properties, message);
    _onNotifiedAfterHelloLoadEnvironmentModifiers(*properties, message);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello done.");
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterResponse(ZyrpSessionProperties& properties,
                                                                 ZyrpMessage* message) {
    _onNotifiedAfterResponseLoadApplicationAttributes(properties, message);
}

// Application attributes.

void VuriSessionNegotiationIntercepter::_writeApplicationAttributes(ZyrpSessionProperties& properties,
                                                                    ZyrpApplicationAttributeMembers& message,
                                                                    const char* tag) {
    _zyr::proto::ZyrpApplicationAttributes& attributes = properties.getApplicationAttributes();
    attributes.resetIterator();
    while (attributes.hasNext()) {
        uint8_t id = 0;
        if (attributes.hasNextAsString()) {
            std::string value;
            attributes.nextAsString(id, value);
            message.setApplicationAttributeId(id);
            const Converted bytes(_checkConverter(), value);
            message.setApplicationAttributeStringBytes(bytes.length(), bytes.data());
        } else if (attributes.hasNextAsUint8()) {
            uint8_t value = 0;
            attributes.nextAsUint8(id, value);
            message.setApplicationAttributeId(id);
            message.setApplicationAttributeUint8(value);
        } else if (attributes.hasNextAsUint16()) {
            uint16_t value = 0;
            attributes.nextAsUint16(id, value);
            message.setApplicationAttributeId(id);
            message.setApplicationAttributeUint16(value);
        } else if (attributes.hasNextAsUint32()) {
            uint32_t value = 0;
            attributes.nextAsUint32(id, value);
            message.setApplicationAttributeId(id);
            message.setApplicationAttributeUint32(value);
        } else if (attributes.hasNextAsUint64()) {
            uint64_t value = 0;
            attributes.nextAsUint64(id, value);
            message.setApplicationAttributeId(id);
            message.setApplicationAttributeUint64(value);
        } else {
            _SEFOLogWarn(tag, 0, __LINE__,
                         "Unknown type of attribute is detected. Skipping adding application attributes ...");
            break;
        }
        message.fixApplicationAttribute();
    }
}

void VuriSessionNegotiationIntercepter::_readApplicationAttributes(ZyrpSessionProperties& properties,
                                                                   ZyrpApplicationAttributeMembers& message) {
    _zyr::proto::ZyrpApplicationAttributes& counter = properties.getCounterApplicationAttributes();
    message.resetApplicationAttributeIterator();
    while (message.hasNextApplicationAttribute()) {
        message.nextApplicationAttribute();
        const uint8_t id = message.getApplicationAttributeId();
        if (message.isApplicationAttributeType(ATTRIBUTE_STRING)) {
            counter.addAttributeAsString(id,
                                         inverted(_checkConverter(), message.getApplicationAttributeStringBytesLength(),
                                                  message.getApplicationAttributeStringBytesPtr()));
        } else if (message.isApplicationAttributeType(ATTRIBUTE_UINT8)) {
            counter.addAttributeAsUint8(id, message.getApplicationAttributeUint8());
        } else if (message.isApplicationAttributeType(ATTRIBUTE_UINT16)) {
            counter.addAttributeAsUint16(id, message.getApplicationAttributeUint16());
        } else if (message.isApplicationAttributeType(ATTRIBUTE_UINT32)) {
            counter.addAttributeAsUint32(id, message.getApplicationAttributeUint32());
        } else if (message.isApplicationAttributeType(ATTRIBUTE_UINT64)) {
            counter.addAttributeAsUint64(id, message.getApplicationAttributeUint64());
        } else {
            _SEFOLogWarn(CLAZZ, 0, __LINE__,
                         "Unknown type of attribute is detected. Skipping adding application attributes ...");
            break;
        }
    }
}

void VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeSetupApplicationAttributes(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_app_attrs ...");
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_app_attrs skipped [not_hello_msg].");
        return;
    }
    if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_PROTO_APP_ATTR_SUPPORT_,
                                                 properties.getPeerProtocolVersion())) {
        if (properties.getApplicationAttributes().hasAttributes()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Sending application attributes will be omitted due to protocol version being incompatible.");
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_app_attrs skipped [not_supported].");
        return;
    }
    _writeApplicationAttributes(properties, *hello, CLAZZ);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_app_attrs done.");
}

void VuriSessionNegotiationIntercepter::_onNextMessageAfterHelloSetupApplicationAttributes(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_hello_setup_app_attrs ...");
    auto* response = dynamic_cast<ZyrpResponseMessage*>(message);
    if (response == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_hello_setup_app_attrs skipped [not_resp_msg].");
        return;
    }
    if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_PROTO_APP_ATTR_SUPPORT_,
                                                 _sessionHandler().getNegotiatingProtocolVersion())) {
        if (properties.getApplicationAttributes().hasAttributes()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Sending application attributes will be omitted due to protocol version being incompatible.");
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_hello_setup_app_attrs skipped [not_supported].");
        return;
    }
    _writeApplicationAttributes(properties, *response, CLAZZ);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_hello_setup_app_attrs done.");
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterHelloLoadApplicationAttributes(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_app_attrs ...");
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_app_attrs skipped [not_hello].");
        return;
    }
    _readApplicationAttributes(properties, *hello);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_app_attrs done.");
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterResponseLoadApplicationAttributes(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_resp_load_app_attrs ...");
    auto* response = dynamic_cast<ZyrpResponseMessage*>(message);
    if (response == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_resp_load_app_attrs skipped [not_resp].");
        return;
    }
    _readApplicationAttributes(properties, *response);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_resp_load_app_attrs done.");
}

// Environment modifiers.

void VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeSetupEnvironmentModifiers(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_env_modifiers ...");
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_env_modifiers skipped [not_hello_msg].");
        return;
    }
    _zyr::proto::ZyrpEnvironmentVariableModifierSet& modifiers = properties.getEnvironmentVariableModifierSet();
    if (!modifiers.isInitialized() || !modifiers.isFixed()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_setup_env_modifiers skipped [no_available_env_val_found].");
        return;
    }
    if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_PROTO_ENV_MOD_SUPPORT_,
                                                 properties.getPeerProtocolVersion())) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_env_modifiers skipped [not_supported].");
        return;
    }
    modifiers.resetIterator();
    while (modifiers.hasNext()) {
        const VuriStringConverter& converter = _checkConverter();
        uint8_t command = 0;
        bool flag = false;
        std::string name;
        std::string value;
        uint16_t errorCode = 0;
        modifiers.next(command, flag, name, value, errorCode);
        hello->setEnvironmentModifierCommand(command);
        hello->setEnvironmentModifierFlags(
            static_cast<uint8_t>((flag ? MODIFIER_FLAG : 0) | (modifiers.hasNext() ? 0 : MODIFIER_LAST)));
        const Converted nameBytes(converter, name);
        hello->setEnvironmentModifierName(nameBytes.length(), nameBytes.data());
        const Converted valueBytes(converter, value);
        hello->setEnvironmentModifierValue(valueBytes.length(), valueBytes.data());
        hello->setEnvironmentModifierErrorCode(errorCode);
        hello->fixEnvironmentModifier();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_setup_env_modifiers done.");
}

void VuriSessionNegotiationIntercepter::_onNotifiedAfterHelloLoadEnvironmentModifiers(ZyrpSessionProperties& properties,
                                                                                      ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_env_modifiers ...");
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_env_modifiers aborted [not_hello].");
        return;
    }
    const VuriStringConverter& converter = _checkConverter();
    _zyr::proto::ZyrpEnvironmentVariableModifierSet& modifiers = properties.getEnvironmentVariableModifierSet();
    modifiers.init(false);
    hello->resetEnvironmentModifierIterator();
    while (hello->hasNextEnvironmentModifier()) {
        hello->nextEnvironmentModifier();
        modifiers.add(
            hello->getEnvironmentModifierCommand(), hello->hasEnvironmentModifierFlags(MODIFIER_FLAG),
            inverted(converter, hello->getEnvironmentModifierNameLength(), hello->getEnvironmentModifierNamePtr()),
            inverted(converter, hello->getEnvironmentModifierValueLength(), hello->getEnvironmentModifierValuePtr()),
            hello->getEnvironmentModifierErrorCode());
    }
    modifiers.fix();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_notified_after_hello_load_env_modifiers done.");
}

// Protocol version.

void VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties&,
                                                                                          ZyrpMessage*) {}

bool VuriSessionNegotiationIntercepter::_addFeatureUnsupported(std::set<int32_t>& features, int32_t feature,
                                                               uint8_t version, bool orIntroducedInNewerBranch) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "add_feature_unsupported or_introduced_in_newer_branch=%d, feature=0x%08X, version=0x%02X ...",
                  orIntroducedInNewerBranch ? 1 : 0, static_cast<unsigned>(feature), version);
    const bool supported = ZyrpProtocolVersionUtility::isSupported(feature, version);
    const bool newerBranch = ZyrpProtocolVersionUtility::isIntroducedInNewerBranch(feature);
    if (supported && !(orIntroducedInNewerBranch && newerBranch)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "add_feature_unsupported skipped [supported=%d, not_introduced_in_newer_branch=%d].", 1,
                      newerBranch ? 0 : 1);
        return false;
    }
    features.insert(feature);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "add_feature_unsupported done (not_supported=%d, introduced_in_newer_branch=%d).",
                  supported ? 0 : 1, newerBranch ? 1 : 0);
    return true;
}

void VuriSessionNegotiationIntercepter::_giveUpProtection(std::set<int32_t>& features, int32_t feature, uint8_t peer,
                                                          bool allowed, const char* what) {
    if (ZyrpProtocolVersionUtility::isSupported(feature, peer)) return;
    if (!allowed) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcom_override_proto_ver keep %s", what);
        return;
    }
    if (_addFeatureUnsupported(features, feature, peer, true))
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "The server is too old for %s; the session goes on without it.", what);
}

void VuriSessionNegotiationIntercepter::_giveUpBonding(ZyrpSessionProperties& properties, ZyrpMessage* message,
                                                       uint8_t peer, int32_t degree, std::set<int32_t>& features,
                                                       const char* refusal) {
    constexpr uint8_t HELLO_NO_MULTIPLE_CONNECTION = 2;
    const int32_t bonding = ZyrpProtocolVersionUtility::FEATURE_MULTI_CONN_;
    if (degree == 1) {
        if (_addFeatureUnsupported(features, bonding, peer, true))
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcom_override_proto_ver no_mcd");
        if (auto* hello = dynamic_cast<ZyrpHelloMessage*>(message)) {
            properties.setNoMultipleConnection(true);
            hello->setSessionFlags(HELLO_NO_MULTIPLE_CONNECTION);
        }
    } else if (degree >= 2) {
        if (!ZyrpProtocolVersionUtility::isSupported(bonding, peer)) {
            _ZYR_CLITerminalLog(false, "%s", refusal);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", refusal);
        }
    } else if (_addFeatureUnsupported(features, bonding, peer, true)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A bonding of connections will be disabled since the server doesn't support it.");
    }
}

void VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message, const std::set<int32_t>& unsupported, const char* name) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const _zyr::node::ZyrnInitiatorProperties& initiator = _checkInitiator();
    std::set<int32_t> doneWithout = unsupported;
    const uint8_t peer = properties.getPeerProtocolVersion();

    const bool eCurve =
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_ECURVE_PUB_KEY_AUTH_, peer);
    properties.setECurvePubKeyAuthentication(eCurve);
    if (!eCurve) doneWithout.insert(ZyrpProtocolVersionUtility::FEATURE_ECURVE_PUB_KEY_AUTH_);

    if (!settleAgentAuthentication(properties, initiator, peer, name))
        doneWithout.insert(ZyrpProtocolVersionUtility::FEATURE_SSH_KA_AUTH_);
    if (initiator.isNoEarlierServerCompatibility()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s::no_modify_proto_ver no_earlier_serv_compat", name);
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_ver done (no_need_for_backward_compat).");
        return;
    }
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_ver skipped [msg_null_or_not_hello_msg].");
        return;
    }
    lowerHelloVersion(*hello, doneWithout, peer, name);
}

}  // namespace _zyr::driver::_session
