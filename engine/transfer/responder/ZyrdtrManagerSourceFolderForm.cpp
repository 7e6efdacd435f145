// A source folder named without a closing "/" becomes the destination when
// the destination does not exist, and goes into it when it is a folder. A
// resume finds the destination that its earlier run made standing as a
// folder: taken as a fresh copy takes it, every file would go one level
// deeper, sent whole, and the earlier run's part would stay where it was.
// A resume therefore takes the form its earlier run took:
// - where this side holds the earlier run's record (the receiving client),
//   the record says it: it names this side's paths, and a run that made the
//   source folder the destination entered the destination itself;
// - without it (the receiving server), the fresh copy's form (see
//   _earlierRunMadeTheDestination).
#include "engine/transfer/output/VuriTransferOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

std::string withoutClosingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

int ZyrdtrManager::_recordedForm(VuriTransferOutputParser& earlier, const std::string& destination) {
    const std::string entered = withoutClosingSeparators(destination);
    earlier.reset();
    bool anyEntered = false;
    while (std::unique_ptr<ZyrdtOutputRecord> record = earlier.createNextRecord()) {
        if (record->getOperationType() != "DE") continue;
        if (withoutClosingSeparators(record->getPath()) == entered) return 1;
        anyEntered = true;
    }
    return anyEntered ? 0 : -1;
}

// Without the earlier run's record (the receiving server) the form is the
// fresh copy's: reading it from the destination (no namesake of the source
// folder there, so the earlier run made the destination) misread a run into
// an existing folder that was stopped before it entered anything, and its
// resume wrote the source folder's contents into that folder beside what it
// held; what the destination holds cannot tell the two apart.
bool ZyrdtrManager::_earlierRunMadeTheDestination(const std::string&) const {
    return _recordedSourceFolderForm == 1;
}

bool ZyrdtrManager::isSourceFolderTheDestination(const std::string& relative) const {
    std::lock_guard<std::mutex> lock(_sourceFolderFormLock);
    if (_sourceFolderForm < 0) {
        const bool made = !_destinationExists || (_properties.isResuming() && _earlierRunMadeTheDestination(relative));
        _sourceFolderForm = made ? 1 : 0;
        if (made && _destinationExists) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "resume continues_in_dest_made_by_src_dir %s",
                          ZyrdtSafeName::escape(_destination->getPath()).c_str());
        }
    }
    return _sourceFolderForm == 1;
}

}  // namespace _zyr::driver::transfer::responder
