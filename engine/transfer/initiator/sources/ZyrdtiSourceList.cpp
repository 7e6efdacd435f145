#include "engine/transfer/initiator/sources/ZyrdtiSourceList.h"

#include "engine/operations/VuriUtility.h"
#include "engine/transfer/reading/ZyrdtContainerWait.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiSourceList";
}

void ZyrdtiSourceList::_add(VuriInputFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const auto* source = dynamic_cast<const ZyrdtiSource*>(file);
    if (source == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    VuriInputFileList::_add(file);
    _track(*source);
    _notifyChanged();
}

void ZyrdtiSourceList::_finishSupply() {
    VuriInputFileList::_finishSupply();
    _notifyChanged();
}

void ZyrdtiSourceList::_notifyChanged() {
    {
        const std::lock_guard<std::mutex> lock(_changesMutex);
        ++_changes;
    }
    _changed.notify_all();
}

std::vector<const ZyrdtiSource*> ZyrdtiSourceList::missingSources() {
    const std::lock_guard<std::mutex> lock(_changesMutex);
    return _missing;
}

uint64_t ZyrdtiSourceList::getNumberOfChanges() {
    const std::lock_guard<std::mutex> lock(_changesMutex);
    return _changes;
}

void ZyrdtiSourceList::waitForSource(uint64_t seenChanges, uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_changesMutex);
    waitOnceWhile(lock, _changed, microseconds, [&] { return _changes == seenChanges; });
}

// A pattern and a name with wildcards stand for what they will match: they
// are neither missing nor a directory left out.
void ZyrdtiSourceList::_track(const ZyrdtiSource& source) {
    const bool wildcards = !_regex && VuriUtility::hasWildcards(source.getName());
    if (_anySourceNotFound) {
        _anySourceNotFound = !(_regex || wildcards || source.exists(true));
        const std::lock_guard<std::mutex> lock(_changesMutex);
        if (_anySourceNotFound) _missing.push_back(&source);
    }
    if (!_checkOmitDir) {
        _anySourceOmitDir = false;
    } else if (_anySourceOmitDir) {
        _anySourceOmitDir = !_regex && !wildcards && source.isDirectory(false);
    }
}

}  // namespace _zyr::driver::transfer::initiator
