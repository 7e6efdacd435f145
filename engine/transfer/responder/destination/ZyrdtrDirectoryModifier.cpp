/*
 * Makes directories for a transfer and applies the attributes announced for them. Offered entries
 * wait in _directories; makeDirectories and replaceByDirectory create what is needed and pass the
 * deepest path to onMkdirs, which climbs towards the destination, takes the waiting entry of each
 * level and lets _modify apply it. enable has to come first: before it, put discards its entry and
 * the two making methods throw. _lock is held for the whole climb and is not recursive, so the
 * making methods call onMkdirs without holding it.
 */
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/VuriUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/offers/ZyrdtrAttributeChoice.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/destination/ZyrdtrNewEntryMode.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrDirectoryModifier";

// The same without any owner part: what a directory that existed takes.
void logFailure(int line, const sefo::_rt::SefoException& e) {
    _SEFOLogInfo(CLAZZ, 0, line, "%s", e.getMessages().c_str());
    _SEFOLogDebug(CLAZZ, 0, line, "%s", e.what());
}
}  // namespace

ZyrdtrDirectoryModifier::ZyrdtrDirectoryModifier() = default;
ZyrdtrDirectoryModifier::~ZyrdtrDirectoryModifier() = default;

void ZyrdtrDirectoryModifier::enable(const ZyrdtrDestination* destination, ZyrdtrManager* manager) {
    if (destination == nullptr || manager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_lock);
    _destination = destination;
    _manager = manager;
    _token = manager->getAccessRightsToken();
    // Read once, so enable has to run before the transfer makes its destination. Called later, it
    // would find the destination there, and onMkdirs would leave the destination's own attributes
    // unapplied.
    _destinationCreated = !destination->exists(false);
}

// Takes the caller's line, so that the exception names the place of the call rather than this
// check.
ZyrdtrManager& ZyrdtrDirectoryModifier::_checkManager(int line) const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_manager;
}

void ZyrdtrDirectoryModifier::put(ZyrdtrDirectory* entry) {
    // Owned from the start, so an entry put before enable is deleted on the early return.
    std::unique_ptr<ZyrdtrDirectory> owned(entry);
    if (_manager == nullptr) return;
    if (owned) _SEFOLogDebug(CLAZZ, 0, __LINE__, "put dir_modifier pushed %s", owned->getPath().c_str());
    std::lock_guard<std::mutex> guard(_lock);
    _directories.put(owned.release());
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrDirectoryModifier::makeDirectories(const std::string& path,
                                                                                 bool makesMissingRoot) {
    _checkManager(__LINE__);
    const ZyrdtrDestination& destination = *_destination;
    size_t created = 0;
    std::unique_ptr<ZyrdtrBeneathDirectory> made = destination.makeHeldDirectory(path, &created, makesMissingRoot);
    if (created != 0) {
        const _zyr::_rt::ZyrFile level(made->getPath());
        onMkdirs(&level, created);
    }
    return made;
}

bool ZyrdtrDirectoryModifier::replaceByDirectory(const std::string& path) {
    _checkManager(__LINE__);
    const std::string name = ZyrdtrBeneathDirectory::nameOf(path);
    std::shared_ptr<const ZyrdtrBeneathDirectory> parent;
    std::string aside;
    try {
        parent = _destination->openHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
        aside = ZyrdtrTemporaryName::beside(name).next();
    } catch (const sefo::_rt::SefoException& e) {
        logFailure(__LINE__, e);
        return false;
    }
    // Held as this run's own until it is gone, so that a mirror's listing
    // never takes the folder set aside, nor the entry it then names, for
    // extraneous: deleting the folder undid the exchange.
    ZyrdtrLiveTemporaryFiles::Hold held;
    if (_manager->usesMirroring()) held = ZyrdtrLiveTemporaryFiles::holdIn(*parent, aside);
    // An entry already under that name makes this fail, so nothing but a folder made here is ever
    // exchanged or removed below.
    if (::mkdirat(parent->descriptor(), aside.c_str(), 0777) != 0) return false;
    // The exchange swaps both names in one step, so name is never missing for others. After it,
    // name is the new folder and aside the old entry; if it fails, aside is still the empty folder
    // and is removed.
    if (parent->renameTo(aside, *parent, name, RENAME_EXCHANGE) != 0) {
        parent->remove(aside, true);
        return false;
    }
    // A parent moved out of the document root meanwhile keeps what it held
    // and gets nothing: the exchange is undone.
    if (!parent->isWithinBounds()) {
        // The folder is removed only after the swap back has worked, since until then aside still
        // names the old entry.
        if (parent->renameTo(aside, *parent, name, RENAME_EXCHANGE) == 0) parent->remove(aside, true);
        return false;
    }
    // The directory is already in place here, so an old entry that cannot be removed is logged and
    // the result stays true.
    if (parent->remove(aside) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing the entry replaced by a directory was failed (%s).",
                     parent->pathOf(aside).c_str());
    }
    const _zyr::_rt::ZyrFile level(path);
    onMkdirs(&level, 1);
    return true;
}

void ZyrdtrDirectoryModifier::onMkdirs(const _zyr::_rt::ZyrFile* directory, size_t createdLevels) {
    if (_manager == nullptr || _manager->isSyncExRsyncCompatible()) return;
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const std::string destination = ZyrdtrDirectoryMap::keyOf(_destination->getPath());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_mkdirs dest %s", destination.c_str());
    std::unique_ptr<_zyr::_rt::ZyrFile> level(
        _zyr::_rt::ZyrFile::createInstance(ZyrdtrDirectoryMap::keyOf(directory->getPath())));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_mkdirs targert %s", level->getPath().c_str());
    std::string root;
    try {
        // Fetched before the climb, so that a failure here leaves all waiting entries in the map.
        root = _destination->getBeneathRoot();
    } catch (const sefo::_rt::SefoException& e) {
        logFailure(__LINE__, e);
        return;
    }

    std::lock_guard<std::mutex> guard(_lock);
    // depth counts upwards from directory, and the lowest createdLevels levels are the new ones:
    // for "/d/a/b/c" with 2, "c" (depth 0) and "b" (depth 1) were made, while "a" (depth 2) was
    // there before. The climb ends at the destination, or where no parent is left.
    for (size_t depth = 0; level; ++depth) {
        const std::string path = ZyrdtrDirectoryMap::keyOf(level->getPath());
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "onMkdirs Path : %s", path.c_str());
        const bool hit = path == destination;
        if (hit) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_mkdirs hit %s", path.c_str());
            // A destination that was there before the transfer keeps its attributes, and its entry
            // is not taken.
            if (!_destinationCreated) break;
        }
        // Taking the entry means a level is modified once per offer: later climbs through the same
        // directory find nothing, even if _modify failed. Such a failure is logged and the climb
        // goes on with the parent.
        const std::unique_ptr<ZyrdtrDirectory> entry = _directories.take(path);
        if (entry) {
            try {
                // The destination counts as made whenever this transfer
                // made it, also before this call.
                _modify(*entry, root, depth < createdLevels || hit);
            } catch (const sefo::_rt::SefoException& e) {
                logFailure(__LINE__, e);
            }
        }
        if (hit) break;
        level.reset(level->createParent());
    }
}

void ZyrdtrDirectoryModifier::_modify(const ZyrdtrDirectory& entry, const std::string& root, bool made) {
    const ZyrdtrManager& manager = _checkManager(__LINE__);
    const ZyrdtrProperties& p = manager.getProperties();
    const bool exists = entry.exists(false);
    const bool directory = exists && entry.isDirectory(false);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_mkdirs modify_dir_fattrs at %s, exists=%d, dir=%d", entry.getPath().c_str(),
                  exists ? 1 : 0, directory ? 1 : 0);
    if (!directory) return;
    // Every change goes to the directory opened beneath the destination, not
    // to whatever its path names by the time the change is made.
    const std::shared_ptr<const ZyrdtrBeneathDirectory> opened =
        _destination->getBeneathDirectories(root)->open(entry.getPath());
    // target reaches the directory through the descriptor of opened, which therefore has to live
    // until the last change.
    const _zyr::_rt::ZyrFile target(opened->throughDescriptor());

    bool modeHandled = false;
    bool ownersHandled = false;
    if (p.isPreservePermission()) {
        const ZyrdtrAttributeChoice chosen = manager.chooseFileAttributes(true, false);
        // A directory that was there before takes the sender's attributes but keeps its owner and
        // group.
        entry.writeFileAttributes(made ? chosen : chosen.withoutOwners(), &target);
        modeHandled = chosen.all || chosen.mode;
        // Owner and group count as handled only together: with owner chosen but not group, this
        // stays false and the owner options at the end still run for a directory made here.
        ownersHandled = chosen.all || chosen.ownerGroup || (chosen.owner && chosen.group);
    }
    // Runs after the sender's attributes, so the token's user replaces an owner they set. With a
    // token the owner options at the end are skipped.
    if (_token != nullptr) {
        if (made) entry.writeUnixOwners(_token->getUID(), VuriAccessRightsToken::GROUP_OF_MADE, &target);
        ownersHandled = true;
    }
    if (!modeHandled) {
        // A directory this transfer made starts from the sender's permission
        // bits under the umask, as a file does; the mode options then apply.
        uint16_t senderMode = 0;
        const std::unique_ptr<sefo::io::SefoFileAttributes> source =
            made && entry.getSenderMode(senderMode) ? senderModeOfNewEntry(senderMode, target, true) : nullptr;
        const bool plus = p.isUsingModeDirectoryPlus();
        // The fourth argument is also true when only the sender's mode is given; the plus bits
        // passed are then 0, so no option's value is mixed in.
        VuriUtility::modifyMode(target, source.get(), false, plus || source != nullptr, p.isUsingModeDirectoryMinus(),
                                0, plus ? p.getModeDirectoryPlus() : 0, p.getModeDirectoryMinus(),
                                &p.getModeModifiers(), true, false, VuriUtility::MOD_RSYNC_D_STICKY_UMASK_, 0);
    }
    if (!ownersHandled && made) {
        VuriUtility::modifyOwnerGroup(target, p.isUsingOwnerNumber(), p.isUsingGroupNumber(), p.isUsingOwnerName(),
                                      p.isUsingGroupName(), p.getOwnerNumber(), p.getGroupNumber(), p.getOwnerName(),
                                      p.getGroupName());
    }
}

}  // namespace _zyr::driver::transfer::responder
