// The receiving side's session callbacks, as its session adapter delivers
// them: each becomes calls on the manager or on a module; file, directory
// and data-chunk elements become the side's own records first.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/operations/VuriException.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculator.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncDeleter.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {

constexpr uint8_t PEER_MODULE_DATA_CHUNK_SUPPLIER = 2;
constexpr uint8_t PEER_MODULE_FILE_REQUESTER = 5;
// How long a notification for a side still being set up waits for it.
constexpr auto LOAD_WAIT_LIMIT = std::chrono::milliseconds(3000);
constexpr uint32_t ATTRIBUTE_MODE = 0x80000000u;
constexpr uint32_t ATTRIBUTE_DEVICE = 0x00400000u;

std::string asString(const char* bytes, uint16_t length) {
    return bytes == nullptr ? std::string() : std::string(bytes, length);
}

// "./a/b/" and "a/b/." become "a/b"; keepLeadingSlash false also drops one
// leading "/". Cut on the peer's bytes, so that the name is made once.
std::string normalise(const char* bytes, uint16_t length, bool keepLeadingSlash) {
    std::string_view path = bytes == nullptr ? std::string_view() : std::string_view(bytes, length);
    if (path.size() >= 3 && path.substr(0, 2) == "./") path.remove_prefix(2);
    const size_t n = path.size();
    if (n >= 2 && path.back() == '/') {
        path.remove_suffix(1);
    } else if (n >= 3 && path[n - 2] == '/' && path[n - 1] == '.') {
        path.remove_suffix(2);
    }
    if (!keepLeadingSlash && !path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

}  // namespace

// The path's names after its first ("/" for an absolute path), joined by
// single separators: empty names (doubled or trailing separators) drop out.
std::string ZyrdtResponder_::_cutFirstDir(const std::string& path) {
    std::string rest;
    bool cut = !path.empty() && path.front() == '/';
    size_t start = cut ? 1 : 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start && !cut) {
            cut = true;
        } else if (end > start) {
            if (!rest.empty()) rest += '/';
            rest.append(path, start, end - start);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return rest;
}

void ZyrdtResponder_::_waitForLoaded() const {
    // Only a side still being set up becomes loaded: one that has ended
    // (unloading, unloaded) never does, and what the session still delivers
    // for it goes on at once instead of holding the session's thread.
    // The wait ends as soon as the load state moves on.
    if (!_manager.isLoading()) return;
    ++_loadWaitSteps;
    _manager.waitWhileLoading(LOAD_WAIT_LIMIT);
}

bool ZyrdtResponder_::_cutsSourceDirectoryName(bool includesSourceDirectoryName, const std::string& relative,
                                               bool enteredBefore) const {
    return includesSourceDirectoryName && _manager.isUseProperCopyAndSync() && !_manager.isSyncForCopy() &&
           !_manager.getProperties().isSyncEx() && _manager.isSourceFolderTheDestination(relative, enteredBefore);
}

std::string ZyrdtResponder_::_targetPath(const std::string& normalised, bool isFile, bool isLink, bool isPath) const {
    const responder::ZyrdtrDestination* destination = _manager.getDestination();
    if (destination == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    // Room for the whole name at once.
    std::string target;
    target.reserve(destination->getPath().size() + 1 + normalised.size());
    target = destination->getPath();
    const auto join = [&] {
        if (target.empty() || target.back() != '/') target += '/';
        target += normalised;
    };
    // A link, to a folder too, is one entry as a file is: named alone as the
    // source, it goes under the destination's name when that is not there,
    // as cp -r and rsync -l make it, not into a folder made of that name.
    if ((!isFile && !isLink) || isPath) {
        if (!normalised.empty()) join();
    } else if (!destination->exists(true)) {
        if (!target.empty() && target.back() == '/') target += normalised;
    } else if (destination->isDirectory(false)) {
        // A destination that is a link to a folder is that folder, as the
        // directory written beneath is (getBeneathRoot) and as rsync takes
        // it: looked at as the link, the file's target was the folder held
        // as the root itself, which it then failed to replace (0xA00C).
        join();
    }
    return target;
}

void ZyrdtResponder_::completeRequest(bool fin) {
    if (_isLoaded() && fin) _manager.notifyFinSent();
}

void ZyrdtResponder_::completeReset(uint16_t reason) {
    if (_isLoaded()) _manager.completeAbort(reason);
}

void ZyrdtResponder_::failReset(uint16_t reason) {
    if (_isLoaded()) _manager.failAbort(reason);
}

void ZyrdtResponder_::notifySignal(bool reset, uint16_t reason) {
    _waitForLoaded();
    if (reset) _manager.notifyFailure(reason);
}

void ZyrdtResponder_::notifyRequest(bool fin) {
    _waitForLoaded();
    if (!fin) return;
    _dataChunkReceiver.notifyFin();
    _fileResponder.notifyFin();
    _manager.getMirroredFolders().noteOffersComplete();
    _manager.notifyFinReceived();
}

void ZyrdtResponder_::notifyRequestModuleFinished(uint8_t moduleNumber) {
    if (!_isLoaded()) return;
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_req_module_finished responder mod_num=%u",
                  static_cast<unsigned>(moduleNumber));
    if (moduleNumber == PEER_MODULE_FILE_REQUESTER) {
        _fileResponder.notifyFin();
        _manager.getMirroredFolders().noteOffersComplete();
    } else if (moduleNumber == PEER_MODULE_DATA_CHUNK_SUPPLIER) {
        _dataChunkReceiver.notifyFin();
    }
}

// One file element of a FILE REQUEST as the session delivered it, its name
// relative to the destination.
struct ZyrdtResponder_::FileElement {
    uint32_t sequence;
    uint32_t sourceIndex;
    std::string name;
    std::string linkTarget;
    bool isFile;
    bool isDirectory;
    bool isLink;
    bool asDevice;
    bool asSpecial;
    bool isPath;
    uint8_t digestAlgorithm;
    uint16_t digestLength;
    const uint8_t* digest;
    uint64_t fileLength;
    uint8_t attributesType;
    uint16_t attributesLength;
    const uint8_t* attributes;
    bool hasLastModified;
    int64_t lastModified;
    bool resumeRequested;
    bool directoryEnter;
    bool directoryExit;
    bool includesSourceDirectoryName;
    uint16_t abortReason;
};

void ZyrdtResponder_::notifyFileRequest(uint32_t sequence, uint32_t sourceIndex, bool preConfirm, bool confirm,
                                        bool abort, char, uint16_t pathLength, const char* path, uint16_t linkLength,
                                        const char* link, bool isFile, bool isDirectory, bool isLink, bool asDevice,
                                        bool asSpecial, bool isPath, bool, uint8_t digestAlgorithm,
                                        uint16_t digestLength, const uint8_t* digest, uint64_t fileLength,
                                        uint8_t attributesType, uint16_t attributesLength, const uint8_t* attributes,
                                        bool hasLastModified, int64_t lastModified, bool resumeRequested,
                                        std::vector<responder::ZyrdtrDirectory*>& directories, bool directoryEnter,
                                        bool directoryExit, bool includesSourceDirectoryName, uint16_t abortReason) {
    _waitForLoaded();
    FileElement element{.sequence = sequence,
                        .sourceIndex = sourceIndex,
                        .name = _offeredName(path, pathLength, includesSourceDirectoryName,
                                             preConfirm && directoryEnter && resumeRequested),
                        .linkTarget = preConfirm ? asString(link, linkLength) : std::string(),
                        .isFile = isFile,
                        .isDirectory = isDirectory,
                        .isLink = isLink,
                        .asDevice = asDevice,
                        .asSpecial = asSpecial,
                        .isPath = isPath,
                        .digestAlgorithm = digestAlgorithm,
                        .digestLength = digestLength,
                        .digest = digest,
                        .fileLength = fileLength,
                        .attributesType = attributesType,
                        .attributesLength = attributesLength,
                        .attributes = attributes,
                        .hasLastModified = hasLastModified,
                        .lastModified = lastModified,
                        .resumeRequested = resumeRequested,
                        .directoryEnter = directoryEnter,
                        .directoryExit = directoryExit,
                        .includesSourceDirectoryName = includesSourceDirectoryName,
                        .abortReason = abortReason};
    if (preConfirm) {
        _preConfirmFile(element);
    } else if (confirm) {
        _confirmFile(element, directories);
    } else if (abort) {
        _abortFile(sequence, abortReason);
    } else {
        throw VuriException(CLAZZ_, __LINE__, static_cast<uint16_t>(0));
    }
}

std::string ZyrdtResponder_::_offeredName(const char* path, uint16_t pathLength, bool includesSourceDirectoryName,
                                          bool enteredBefore) const {
    std::string normalised = normalise(path, pathLength, false);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_freq received_specifier normalized %s", normalised.c_str());
    if (_manager.getDestination() == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    if (_cutsSourceDirectoryName(includesSourceDirectoryName, normalised, enteredBefore))
        normalised = _cutFirstDir(normalised);
    return normalised;
}

void ZyrdtResponder_::_preConfirmFile(FileElement& element) {
    _manager.getMirroredFolders().noteOffer(element.sourceIndex, element.name, element.includesSourceDirectoryName);
    sefo::io::SefoFileAttributes loaded;
    _loadOfferedAttributes(element, loaded);
    if (_refusesOfferedName(element)) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A file name outside the destination was refused (%u).", element.sequence);
        _manager.notifyNameRejected(element.sourceIndex, element.sequence, element.name, element.isDirectory,
                                    element.isLink, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        _refuseOffer(element.sequence, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        return;
    }
    const std::string target = _targetPath(element.name, element.isFile, element.isLink, element.isPath);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__,
                  "notify_freq pre_confirm notified (%u, %llu, %zu, %s, %s, dir[enter=%d, exit=%d], "
                  "resume_request=%d).",
                  element.sequence, static_cast<unsigned long long>(element.fileLength), target.size(), target.c_str(),
                  element.name.c_str(), element.directoryEnter, element.directoryExit, element.resumeRequested);
    auto file = _manager.ensureFile(element.name, element.sequence, element.sourceIndex, element.fileLength,
                                    element.directoryEnter, element.directoryExit);
    if (file == nullptr) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "File map full (%u).", element.sequence);
        _refuseOffer(element.sequence, ZyrpReasonCodes::REASON_FILE_REQQ_FULL);
        return;
    }
    if (!_placeOfferedFile(*file, element, target, loaded)) return;
    _setCounterFileStat(*file, loaded, element.fileLength);
    _fileResponder.notifyPreConfirming(file.get(), element.abortReason);
}

void ZyrdtResponder_::_loadOfferedAttributes(FileElement& element, sefo::io::SefoFileAttributes& loaded) {
    const bool hasAttributes =
        element.attributesLength != 0 && element.attributesType != 0 && element.attributes != nullptr;
    if (hasAttributes) loaded.load(element.attributesType, element.attributes, element.attributesLength);
    if (hasAttributes && (element.asDevice || element.asSpecial) &&
        !loaded.hasAttribute(ATTRIBUTE_MODE | ATTRIBUTE_DEVICE)) {
        throw VuriException(CLAZZ_, __LINE__, static_cast<uint16_t>(0));
    }
    if (!hasAttributes) element.asDevice = element.asSpecial = false;
}

// A name the peer sent never leads out of the destination: "..", NUL or an
// absolute name refuses this one file; so does a link target with a NUL,
// which cut there would name another file.
bool ZyrdtResponder_::_refusesOfferedName(const FileElement& element) {
    if (element.linkTarget.find('\0') != std::string::npos) return true;
    if (element.name.empty()) return false;
    try {
        responder::ZyrdtrDestination::_checkPeerName(element.name);
    } catch (const sefo::_rt::SefoException&) {
        return true;
    }
    return false;
}

bool ZyrdtResponder_::_placeOfferedFile(responder::ZyrdtrFile& file, const FileElement& element,
                                        const std::string& target, const sefo::io::SefoFileAttributes& loaded) {
    try {
        const bool empty = loaded.empty();
        const bool modeMissing = empty || !loaded.hasAttribute(ATTRIBUTE_MODE);
        const bool deviceMissing = empty || !loaded.hasAttribute(ATTRIBUTE_DEVICE);
        file.setPath(target, element.linkTarget, modeMissing, empty ? 0 : loaded.getMode(), deviceMissing,
                     empty ? 0 : loaded.getDeviceMajorMinorNumbers(), element.isDirectory, element.isLink,
                     element.asDevice, element.asSpecial,
                     _manager.getProperties().getAtomicLikeSavingPartialDirectory(), _manager.getDestination());
        file.setModificationRequirements(element.hasLastModified, element.lastModified);
        if (_manager.getProperties().isResuming() && !_manager.hasOutputRecordFinder())
            file.setResumeRequested(element.resumeRequested);
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.what());
        _manager.abort(ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        return false;
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.what());
        _manager.abort(ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
        return false;
    } catch (const sefo::_rt::SefoException& e) {
        // A name this side cannot hold ("." or one too long) fails that
        // one file; the transfer goes on.
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A file name that cannot be written was refused (%u): %s", element.sequence,
                     e.what());
        _manager.removeFile(element.sequence);
        _refuseOffer(element.sequence, ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR);
        return false;
    }
    return true;
}

void ZyrdtResponder_::_setCounterFileStat(responder::ZyrdtrFile& file, const sefo::io::SefoFileAttributes& loaded,
                                          uint64_t fileLength) {
    if (!_manager.useFileAttrsCounterSite(true)) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "set_counter_fstat skipped [no_use_fattras_counter_site].");
    } else if (loaded.empty()) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "set_counter_fstat skipped [fattr_empty].");
    } else {
        struct timespec modified {};
        file.setCounterFileStat(std::string(), fileLength, loaded.getMTime(&modified));
        file.setCounterFileAttributes(loaded.getType(), static_cast<uint16_t>(loaded.getLength()),
                                      loaded.getBufferPtr());
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "set_counter_fstat done.");
    }
}

void ZyrdtResponder_::_refuseOffer(uint32_t sequence, uint16_t reason) {
    _checkResponder(__LINE__).respondFileToPreConfirm(sequence, reason, 0, nullptr, 0);
    _checkResponder(__LINE__).wakeForWriteAnswers(false);
}

void ZyrdtResponder_::_confirmFile(const FileElement& element,
                                   const std::vector<responder::ZyrdtrDirectory*>& directories) {
    auto file = _manager.queryFile(element.sequence);
    if (file == nullptr) {
        _checkResponder(__LINE__).respondFileToConfirm(element.sequence, ZyrpReasonCodes::REASON_FILE_ENTRY_NOT_FOUND,
                                                       0, 0);
        _checkResponder(__LINE__).wakeForWriteAnswers(false);
        return;
    }
    if (!directories.empty()) {
        _SEFOLogWarn(CLAZZ_, 0, __LINE__, "Some requests for directories are found, but they are ignored.");
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_freq confirm notified (%u, %s).", element.sequence,
                  file->getPath().c_str());
    file->setModificationRequirements(element.hasLastModified, element.lastModified);
    if (_manager.getProperties().isResuming() && !_manager.hasOutputRecordFinder())
        file->setResumeRequested(element.resumeRequested);
    // Attributes are written when the peer sent them and this side
    // writes anything at all.
    if (element.attributes != nullptr && element.attributesLength != 0 && !_manager.isNoApplicationIO()) {
        file->setFileAttributesToWrite(element.attributesType, element.attributes, element.attributesLength);
    }
    if (element.digestLength != 0 && element.digest != nullptr &&
        _zyr::proto::msg::_struct::body::ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(
            element.digestAlgorithm)) {
        file->setDigest(element.digest, element.digestLength, element.digestAlgorithm);
    }
    _fileResponder.notifyConfirming(file.get());
}

void ZyrdtResponder_::_abortFile(uint32_t sequence, uint16_t abortReason) {
    auto file = _manager.queryFile(sequence);
    if (file == nullptr) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_freq abort skipped [fentry_not_found] (seq=%u).", sequence);
        return;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_freq abort notified (%u, %s).", sequence, file->getPath().c_str());
    if (abortReason == ZyrpReasonCodes::REASON_SKIPPED) {
        _manager.notifyFileCompleted(file.get(), ZyrpReasonCodes::REASON_SKIPPED);
    } else {
        // A file the sender failed once it was confirmed (gone when it
        // came to be read) is named here as one it failed at its offer.
        responder::logFailedBySendingSide(abortReason, file->getPath());
        _manager.notifyFileError(file.get(), abortReason, false);
    }
}

void ZyrdtResponder_::notifyDirectoryRequest(bool, bool, uint8_t attributesType, uint16_t attributesLength,
                                             const uint8_t* attributes, uint16_t pathLength, const char* path,
                                             bool includesSourceDirectoryName) {
    _waitForLoaded();
    const responder::ZyrdtrDestination* destination = _manager.getDestination();
    if (destination == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::string relative = normalise(path, pathLength, true);
    if (_cutsSourceDirectoryName(includesSourceDirectoryName, relative, false)) relative = _cutFirstDir(relative);
    std::unique_ptr<responder::ZyrdtrDirectory> directory(
        responder::ZyrdtrDirectory::createInstance(destination->getPath(), relative));
    if (directory == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__,
                                                  "Creating an instance to represent a directory in transfer is null.");
    }
    directory->setFileAttributesToWrite(attributesType, attributes, attributesLength);
    _manager.putDirectory(directory.release());
}

void ZyrdtResponder_::notifyDataChunk(uint32_t sequence, uint8_t* receiveBuffer, uint64_t offset, uint32_t length,
                                      uint32_t alignedLength, uint8_t* data, uint32_t sourceInfoSize,
                                      uint8_t digestAlgorithm, uint16_t digestLength, uint8_t* digest, bool fin,
                                      uint64_t finFileSize, uint8_t finDigestAlgorithm, uint16_t finDigestLength,
                                      const uint8_t* finDigest, bool fileOperation, bool held) {
    // The buffers are this call's from here on: until the chunk holds them,
    // a failure gives them back as the chunk would. Data and digest lie
    // inside a receive block; without one they are buffers of their own.
    sefo::_rt::SefoScopeGuard giveBack([&] {
        if (receiveBuffer != nullptr) {
            _zyr::proto::msg::ZyrpBlockPool::shared().giveBack(receiveBuffer);
            return;
        }
        std::free(digest);
        try {
            if (data != nullptr) _zyr::_rt::ZyrSystem::releasePayloadBuffer(data);
        } catch (...) {
            // A memory manager that is gone keeps its buffers; nothing to do.
        }
    });
    _waitForLoaded();
    std::unique_ptr<responder::ZyrdtrDataChunk> chunk;
    try {
        chunk = std::make_unique<responder::ZyrdtrDataChunk>();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
    chunk->setFileSequence(sequence);
    chunk->setSourceInfo(offset, sourceInfoSize);
    // Taking the buffers over below cannot fail.
    giveBack.dismiss();
    if (receiveBuffer != nullptr) {
        chunk->setBuffer(receiveBuffer, data, length, digestAlgorithm, digest, digestLength);
        if (alignedLength != 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    } else {
        chunk->setAlignmentExpected(alignedLength != 0);
        chunk->setBuffers(data, length, alignedLength, digestAlgorithm, digest, digestLength);
    }
    if (fin) {
        chunk->setFin(finFileSize);
        if (_zyr::proto::msg::_struct::body::ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(
                finDigestAlgorithm) &&
            finDigestLength != 0 && finDigest != nullptr) {
            chunk->setFileHash(finDigestAlgorithm, finDigest, finDigestLength);
        }
    }
    if (fileOperation) chunk->setOperation();
    _dataChunkReceiver.notifyDataChunk(chunk.release(), held);
}

void ZyrdtResponder_::releaseHeldDataChunks() {
    _waitForLoaded();
    _dataChunkReceiver.releaseHeld();
}

void ZyrdtResponder_::notifyFileSyncResponse(uint32_t sequence, uint16_t errorReason) {
    _waitForLoaded();
    auto syncFile = _manager.querySyncFile(sequence);
    if (_fileSyncDeleter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    _fileSyncDeleter->notifyFileSyncResponse(syncFile, errorReason);
}

void ZyrdtResponder_::notifyHeaderBlockSize(uint32_t size) {
    _waitForLoaded();
    _fileResponder.notifyBlockSize(size);
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->notifyBlockSize(size);
}

void ZyrdtResponder_::notifyTransportIntoUnavailable() {
    _waitForLoaded();
    _manager.setAbort(ZyrpReasonCodes::REASON_NET_UNAVAIL);
}

}  // namespace _zyr::driver::transfer
