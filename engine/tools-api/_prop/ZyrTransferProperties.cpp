#include "engine/tools-api/_prop/ZyrTransferProperties.h"

#include <memory>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifiersParser.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapsParser.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "sefo/_std/log.h"
#include "engine/tools-api/_prop/ZyrPropertyRefusal.h"

namespace zyr::_prop {

namespace {

// Reads every item of text with Parser, so that a malformed one throws.
template <class Parser, class Kind>
void parseWhole(const std::string& text, Kind kind) {
    if (text.empty()) return;
    std::unique_ptr<Parser> parser(Parser::createInstance(text, kind));
    parser->init();
    while (parser->hasNext()) delete parser->createNext();
}

}  // namespace

void ZyrTransferProperties::setModeModifiers(const std::string& text) {
    parseWhole<_zyr::util::ZyruUnixModeModifiersParser>(text, true);
    _modeModifiers = text;
}

void ZyrTransferProperties::setUsermap(const std::string& text) {
    parseWhole<_zyr::util::ZyruUnixOwnerGroupMapsParser>(text, true);
    _usermap = text;
}

void ZyrTransferProperties::setGroupmap(const std::string& text) {
    parseWhole<_zyr::util::ZyruUnixOwnerGroupMapsParser>(text, false);
    _groupmap = text;
}

void ZyrTransferProperties::addSyncExFilter(const std::string& rule) {
    using Filter = _zyr::driver::transfer::filter::VuriTransferFileFilter;
    const Filter parsed = Filter::validate(rule, false, false);
    if (!parsed.hasRule(Filter::RULE_EXCLUDE) || !parsed.hasModifiers(Filter::MODIFIER_WORK_FILES)) {
        _filters.push_back(rule);
        return;
    }
    if (_workFileRules < 2) {
        const char lead = _workFileRules == 0 ? '.' : '_';
        for (const char* name : {"zyr.out", "zyr.in", "zyr.diag", "zyr.statistics.*"})
            _filters.push_back(Filter::normalize(std::string(1, lead) + name, true, false));
    } else if (_workFileRules == 2) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                     "Redundant excluding rules to ignore files such as .zyr.out will be ignored.");
    }
    if (_workFileRules < 3) ++_workFileRules;
}

const std::string& ZyrTransferProperties::getSource(uint64_t index) const {
    refuseUnless(index < _sources.size(), CLAZZ_, __LINE__);
    return _sources[index];
}

void ZyrTransferProperties::setCopyMode(int32_t value) {
    refuseUnless(value >= 1 && value <= 5, CLAZZ_, __LINE__);
    _copyMode = value;
}

void ZyrTransferProperties::setOverwriteMode(int32_t value) {
    refuseUnless(value >= 11 && value <= 15, CLAZZ_, __LINE__);
    _overwriteMode = value;
}

void ZyrTransferProperties::setFailAction(int32_t value) {
    refuseUnless(value == 21 || value == 22, CLAZZ_, __LINE__);
    _failAction = value;
}

void ZyrTransferProperties::setResuming(bool resuming, const std::string& infoPath, bool integrityCheckOnResume) {
    refuseUnless(!(integrityCheckOnResume && _syncExRsyncCompatible), CLAZZ_, __LINE__);
    _resuming = resuming;
    _resumingInfoPath = infoPath;
    _integrityCheckOnResume = integrityCheckOnResume;
}

void ZyrTransferProperties::setSyncExRsyncCompatible(bool value) {
    refuseUnless(!(value && _integrityCheckOnResume), CLAZZ_, __LINE__);
    _syncExRsyncCompatible = value;
    if (value) _syncEx = true;
}

void ZyrTransferProperties::setFileIOExtensionPreAllocation(int32_t value) {
    refuseUnless(value >= 0 && value <= 2, CLAZZ_, __LINE__);
    _fileIOExtensionPreAllocation = value;
}

}  // namespace zyr::_prop
