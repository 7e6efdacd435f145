// A source folder named without a closing "/" becomes the destination when
// the destination does not exist, and goes into it when it is a folder. A
// resume finds the destination that its earlier run made standing as a
// folder: taken as a fresh copy takes it, every file would go one level
// deeper, sent whole, and the earlier run's part would stay where it was.
// A resume therefore takes the form its earlier run took:
// - where this side holds the earlier run's record (the receiving client),
//   the record says it: it names this side's paths, and a run that made the
//   source folder the destination entered the destination itself;
// - without it (the receiving server), the destination says it, for a
//   folder the earlier run entered: the sending side's record tells that
//   run entered the source folder, and the sending side then asks to resume
//   the folder's entry. A run that went into the destination folder made
//   the source folder's namesake there when it entered it, so an entry
//   asked to resume that finds no folder of that name (nothing, or an
//   entry of another kind: the source folder's own of that name) continues
//   a run that made the destination. An entry not asked to resume belongs
//   to a run stopped before it entered the folder, or to a sending side
//   that keeps no such record: it takes the fresh copy's form. The sending
//   side records the entry as taken as soon as it hears so, before anything
//   beneath it is sent, so such a run wrote nothing there (at most the
//   empty folder that its stop left unrecorded, which the resume then goes
//   into). The one run this still reads wrongly is one that made the destination from a
//   source folder holding a folder of its own name, entered before the run
//   stopped: its resume goes one level deeper. Both runs leave a folder
//   of the source folder's name in the destination, the sending side's
//   record names its own paths alike for both, and the entry carries no
//   more than its name, attributes and the resume request: what tells
//   them apart, whether the destination stood before the earlier run, was
//   known to that run's receiving side alone.
#include <sys/stat.h>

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

bool ZyrdtrManager::_earlierRunMadeTheDestination(const std::string& relative, bool enteredBefore) const {
    if (_recordedSourceFolderForm >= 0) return _recordedSourceFolderForm == 1;
    if (!enteredBefore) return false;
    const std::string name = relative.substr(0, relative.find('/'));
    if (name.empty() || !_destination->isDirectory(false)) return false;
    struct stat st {};
    const std::string namesake = withoutClosingSeparators(_destination->getPath()) + "/" + name;
    return !_destination->lookAtHeld(namesake, st) || !S_ISDIR(st.st_mode);
}

bool ZyrdtrManager::isSourceFolderTheDestination(const std::string& relative, bool enteredBefore) const {
    // Asked of every offer, and decided once: only the first takes the lock.
    const int decided = _sourceFolderForm.load(std::memory_order_acquire);
    if (decided >= 0) return decided == 1;
    std::lock_guard<std::mutex> lock(_sourceFolderFormLock);
    if (_sourceFolderForm.load(std::memory_order_relaxed) < 0) {
        const bool made =
            !_destinationExists || (_properties.isResuming() && _earlierRunMadeTheDestination(relative, enteredBefore));
        _sourceFolderForm.store(made ? 1 : 0, std::memory_order_release);
        if (made && _destinationExists) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "resume continues_in_dest_made_by_src_dir %s",
                          ZyrdtSafeName::escape(_destination->getPath()).c_str());
        }
    }
    return _sourceFolderForm.load(std::memory_order_relaxed) == 1;
}

}  // namespace _zyr::driver::transfer::responder
