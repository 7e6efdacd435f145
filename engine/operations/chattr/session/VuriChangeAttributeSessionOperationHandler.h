#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/files/VuriDestinationListPaths.h"
#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"

namespace _zyr::node {
class ZyrnInitiatorChangeAttributeProperties;
}

namespace _zyr::driver::chattr::interaction {
class ZyrdrChangeAttributeOutputListener;
}

namespace _zyr::driver::chattr::session {

// A change-attributes as the session sees it. The requesting side writes
// as many paths as fit into the opening REQUEST's destination list, the
// link and walk switches into the option word (inside a terminal session)
// and the new mode, owner and group into change-attributes records (one
// record per symbolic mode modifier, the first also holding the numbers
// and names); it keeps the rest of the paths for the trailing REQUESTs.
// The accepting side, which owns the files, reads them back. Whichever of
// the REQUEST and the RESPONSE is recorded second decides, once, whether
// the operation was negotiated. Afterwards both halves read the
// operation's parameters here.
class VuriChangeAttributeSessionOperationHandler
    : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler";
    using Output = _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputListener;

    // The requesting side; sequence 0 is a session of its own. The output
    // listener is borrowed and may be null (the output log). A mode text
    // that does not parse throws.
    VuriChangeAttributeSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnInitiatorChangeAttributeProperties& nodeProperties,
                                               Output* output);
    // The accepting side.
    VuriChangeAttributeSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriChangeAttributeSessionOperationHandler() override;

    bool isNoDereference() const;
    bool isIgnoreLink() const;
    bool isRecursive() const;
    bool isFollowCmdLinkDir() const;
    bool isFollowAll() const;
    bool isNoFollow() const;

    bool willModifyMode() const {
        return _usingModeSubstitute || _usingModePlus || _usingModeMinus || !_modifiers.empty();
    }
    bool willModifyOwner() const { return _usingUidNumber || _usingUidString; }
    bool willModifyGroup() const { return _usingGidNumber || _usingGidString; }
    bool isUsingModeSubstitute() const { return _usingModeSubstitute; }
    bool isUsingModePlus() const { return _usingModePlus; }
    bool isUsingModeMinus() const { return _usingModeMinus; }
    uint32_t getModesSubstitute() const { return _modesSubstitute; }
    uint32_t getModesPlus() const { return _modesPlus; }
    uint32_t getModesMinus() const { return _modesMinus; }
    const _zyr::util::ZyruUnixModeModifierList& getModeModifiers() const { return _modifiers; }
    bool isUsingOwnerUidNumber() const { return _usingUidNumber; }
    bool isUsingOwnerGidNumber() const { return _usingGidNumber; }
    bool isUsingOwnerUidString() const { return _usingUidString; }
    bool isUsingOwnerGidString() const { return _usingGidString; }
    uint32_t getUidNumber() const { return _uidNumber; }
    uint32_t getGidNumber() const { return _gidNumber; }
    const std::string& getUidString() const { return _uidString; }
    const std::string& getGidString() const { return _gidString; }

    uint16_t getNumberOfPaths() const { return _paths.size(); }
    const std::string& getPath(uint16_t index) const { return _paths.at(index); }
    bool isPathSupplyFinished() const { return _paths.isSupplyFinished(); }
    // Requesting side: the paths that did not fit, in order; the accepting
    // side has none and throws SefoIllegalStateException.
    bool hasNextSupplyingPath() const;
    std::string getNextSuppliyingPath();

    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return _paths.hasInput(); }
    const char* _noInputMessage() const override { return "No available input was set for changing file attributes."; }
    void _writeOptions(_zyr::proto::msg::ZyrpRequestMessage& request) const;

    std::unique_ptr<_zyr::node::ZyrnInitiatorChangeAttributeProperties> _nodeProperties;
    _zyr::driver::_session::VuriDestinationListPaths _paths;
    Output* _output = nullptr;
    bool _usingModeSubstitute = false;
    bool _usingModePlus = false;
    bool _usingModeMinus = false;
    uint32_t _modesSubstitute = 0;
    uint32_t _modesPlus = 0;
    uint32_t _modesMinus = 0;
    _zyr::util::ZyruUnixModeModifierList _modifiers;
    bool _usingUidNumber = false;
    bool _usingGidNumber = false;
    bool _usingUidString = false;
    bool _usingGidString = false;
    uint32_t _uidNumber = 0;
    uint32_t _gidNumber = 0;
    std::string _uidString;
    std::string _gidString;
};

}  // namespace _zyr::driver::chattr::session
