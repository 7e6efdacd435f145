#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"

#include <memory>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::chattr::session {

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::util::ZyruUnixModeModifier;
using W = VuriChangeAttributeWire;

namespace {
constexpr const char* CLAZZ = VuriChangeAttributeSessionOperationHandler::CLAZZ_;

// The modifier one record carries, as the accepting side reads it: mask
// and mode bits are 16-bit values.
ZyruUnixModeModifier modifierOf(const ZyrpRequestMessage::ChangeAttributesExtraOptions& record) {
    ZyruUnixModeModifier modifier;
    modifier.setFlags(record.getModeModifierFlags());
    modifier.setMask(static_cast<uint16_t>(record.getModeModifierMask()));
    modifier.setModifier(static_cast<uint16_t>(record.getModeModifierModifier()));
    uint8_t operations[ZyruUnixModeModifier::MAX_OPERATIONS] = {};
    record.getModeModifierOperations(operations);
    modifier.setOperations(operations);
    return modifier;
}
}  // namespace

VuriChangeAttributeSessionOperationHandler::VuriChangeAttributeSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorChangeAttributeProperties& nodeProperties,
    Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _nodeProperties(nodeProperties.createClone()),
      _output(output),
      _usingModeSubstitute(nodeProperties.isUsingModeSubstitute()),
      _usingModePlus(nodeProperties.isUsingModePlus()),
      _usingModeMinus(nodeProperties.isUsingModeMinus()),
      _modesSubstitute(nodeProperties.getModesSubstitute()),
      _modesPlus(nodeProperties.getModesPlus()),
      _modesMinus(nodeProperties.getModesMinus()),
      _usingUidNumber(nodeProperties.isUsingOwnerUidNumber()),
      _usingGidNumber(nodeProperties.isUsingOwnerGidNumber()),
      _usingUidString(nodeProperties.isUsingOwnerUidString()),
      _usingGidString(nodeProperties.isUsingOwnerGidString()),
      _uidNumber(nodeProperties.getUidNumber()),
      _gidNumber(nodeProperties.getGidNumber()),
      _uidString(nodeProperties.getUidString()),
      _gidString(nodeProperties.getGidString()) {
    _setOptions(sequence, W::OPTION_NO_DEREFERENCE_, nodeProperties.isNoDereference());
    _setOptions(sequence, W::OPTION_IGNORE_LINK_, nodeProperties.isIgnoreLink());
    _setOptions(sequence, W::OPTION_RECURSIVE_, nodeProperties.isRecursive());
    _setOptions(sequence, W::OPTION_FOLLOW_CMD_LINK_DIR_, nodeProperties.isFollowCmdLinkDir());
    _setOptions(sequence, W::OPTION_FOLLOW_ALL_, nodeProperties.isFollowAll());
    _setOptions(sequence, W::OPTION_NO_FOLLOW_, nodeProperties.isNoFollow());
    if (!nodeProperties.getModeModifiers().empty()) {
        _modifiers.clear();
        _modifiers.load(nodeProperties.getModeModifiers(), false);
    }
}

VuriChangeAttributeSessionOperationHandler::VuriChangeAttributeSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {}

VuriChangeAttributeSessionOperationHandler::~VuriChangeAttributeSessionOperationHandler() = default;

bool VuriChangeAttributeSessionOperationHandler::isNoDereference() const {
    return _hasOptions(W::OPTION_NO_DEREFERENCE_);
}
bool VuriChangeAttributeSessionOperationHandler::isIgnoreLink() const {
    return _hasOptions(W::OPTION_IGNORE_LINK_);
}
bool VuriChangeAttributeSessionOperationHandler::isRecursive() const {
    return _hasOptions(W::OPTION_RECURSIVE_);
}
bool VuriChangeAttributeSessionOperationHandler::isFollowCmdLinkDir() const {
    return _hasOptions(W::OPTION_FOLLOW_CMD_LINK_DIR_);
}
bool VuriChangeAttributeSessionOperationHandler::isFollowAll() const {
    return _hasOptions(W::OPTION_FOLLOW_ALL_);
}
bool VuriChangeAttributeSessionOperationHandler::isNoFollow() const {
    return _hasOptions(W::OPTION_NO_FOLLOW_);
}

void VuriChangeAttributeSessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    _paths.write(request, *_nodeProperties, *_sconv(), _sessionHandler(), CLAZZ);
    _writeOptions(request);
}

void VuriChangeAttributeSessionOperationHandler::_writeOptions(ZyrpRequestMessage& request) const {
    const auto record = [&request]() -> ZyrpRequestMessage::ChangeAttributesExtraOptions& {
        return request.changeAttributesOperationOptions();
    };
    if (_usingModeSubstitute) record().setModesNumberSubst(_modesSubstitute);
    if (_usingModePlus) record().setModesNumberPlus(_modesPlus);
    if (_usingModeMinus) record().setModesNumberMinus(_modesMinus);
    if (_usingUidNumber) record().setUidNumber(_uidNumber);
    if (_usingGidNumber) record().setGidNumber(_gidNumber);
    if (_usingUidString) {
        const std::unique_ptr<_zyr::proto::ZyrpString> name(_sconv()->convert(_uidString));
        record().setUidString(name->getLength(), name->getBytesPtr());
    }
    if (_usingGidString) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg gid_string_to_send %s", _gidString.c_str());
        const std::unique_ptr<_zyr::proto::ZyrpString> name(_sconv()->convert(_gidString));
        record().setGidString(name->getLength(), name->getBytesPtr());
    }
    // One record per modifier: each after the first opens a record of its
    // own.
    bool first = true;
    _modifiers.resetIterator();
    while (_modifiers.hasNext()) {
        const ZyruUnixModeModifier& modifier = _modifiers.getNext();
        if (!first) request.fixChangeAttributesOperationOptions();
        first = false;
        uint8_t operations[ZyruUnixModeModifier::MAX_OPERATIONS] = {};
        modifier.getOperations(operations);
        record().setModeModifier(modifier.getFlags(), modifier.getMask(), modifier.getModifier(), operations);
    }
    request.fixChangeAttributesOperationOptions();
}

void VuriChangeAttributeSessionOperationHandler::_readRequest(const ZyrpRequestMessage& received) {
    _paths.read(received, *_sconv());
    // Walking the received records moves the bundle's cursor only.
    auto& request = const_cast<ZyrpRequestMessage&>(received);
    request.resetTransferSyncExOptionsIterator();
    if (!request.hasNextTransferSyncExOptions()) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    request.nextTransferSyncExOptions();
    if (!request.hasChangeAttributesOperationOptions()) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    const auto& first = request.changeAttributesOperationOptions();
    _usingModeSubstitute = first.hasModeFlags(W::MODE_SUBSTITUTE_);
    if (_usingModeSubstitute) _modesSubstitute = first.getModesNumberSubst();
    _usingModePlus = first.hasModeFlags(W::MODE_PLUS_);
    if (_usingModePlus) _modesPlus = first.getModesNumberPlus();
    _usingModeMinus = first.hasModeFlags(W::MODE_MINUS_);
    if (_usingModeMinus) _modesMinus = first.getModesNumberMinus();
    _usingUidNumber = first.hasOwnerFlags(W::OWNER_UID_NUMBER_);
    if (_usingUidNumber) _uidNumber = first.getUidNumber();
    _usingGidNumber = first.hasOwnerFlags(W::OWNER_GID_NUMBER_);
    if (_usingGidNumber) _gidNumber = first.getGidNumber();
    _usingUidString = first.hasOwnerFlags(W::OWNER_UID_STRING_);
    if (_usingUidString)
        _uidString = _sconv()->invert(_zyr::proto::ZyrpString(first.getUidStringLength(), first.getUidStringPtr()));
    _usingGidString = first.hasOwnerFlags(W::OWNER_GID_STRING_);
    if (_usingGidString) {
        _gidString = _sconv()->invert(_zyr::proto::ZyrpString(first.getGidStringLength(), first.getGidStringPtr()));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified gid_string_received %s", _gidString.c_str());
    }
    _modifiers.clear();
    if (first.hasModeFlags(W::MODE_MODIFIER_)) _modifiers.add(modifierOf(first));
    while (request.hasNextTransferSyncExOptions()) {
        request.nextTransferSyncExOptions();
        if (!request.hasChangeAttributesOperationOptions()) continue;
        const auto& record = request.changeAttributesOperationOptions();
        if (record.hasModeFlags(W::MODE_MODIFIER_)) _modifiers.add(modifierOf(record));
    }
}

bool VuriChangeAttributeSessionOperationHandler::hasNextSupplyingPath() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.hasNextSupplying(*_nodeProperties);
}

std::string VuriChangeAttributeSessionOperationHandler::getNextSuppliyingPath() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _paths.nextSupplying(*_nodeProperties);
}

}  // namespace _zyr::driver::chattr::session
