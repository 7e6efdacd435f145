/*
 * Supplies invented files to a measuring transfer. createInstance makes the source the user named,
 * which still checks that its path exists; createNext then hands out one file source at a time,
 * taking paths from the base class until hasNext() fails, and those skip the check because nothing
 * on disk stands behind them.
 */
#include "engine/transfer/initiator/sources/ZyrdtiNoApplicationIOSource.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiNoApplicationIOSource";
}

ZyrdtiNoApplicationIOSource::ZyrdtiNoApplicationIOSource(const std::string& path, const std::string& relativePath,
                                                         uint32_t index, uint32_t numberOfFiles, int64_t fileSize,
                                                         bool checkExistence)
    : ZyrdtNoApplicationIOEntries(numberOfFiles, fileSize, path, relativePath, index),
      _checkExistence(checkExistence) {}

ZyrdtiNoApplicationIOSource* ZyrdtiNoApplicationIOSource::createInstance(const std::string& path,
                                                                         const std::string& relativePath,
                                                                         uint32_t index, uint32_t numberOfFiles,
                                                                         int64_t fileSize) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] {
        return new ZyrdtiNoApplicationIOSource(path, relativePath, index, numberOfFiles, fileSize, true);
    });
}

ZyrdtiNoApplicationIOSource* ZyrdtiNoApplicationIOSource::createClone() const {
    // The copy takes _checkExistence along, so a clone of an invented file still counts as
    // existing.
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtiNoApplicationIOSource(*this); });
}

bool ZyrdtiNoApplicationIOSource::exists(bool nonRef) const {
    return _checkExistence ? ZyrdtiSource::exists(nonRef) : true;
}

ZyrdtiNoApplicationIOSource* ZyrdtiNoApplicationIOSource::createNext() {
    if (!hasNext()) return nullptr;
    const std::string path = _takeNextPath();
    return allocateOrThrow(CLAZZ, __LINE__, [&] {
        // Zero files makes the new source a plain file, and it keeps this source's index. With an
        // empty relative path, hasRelativePathFile() is false for it.
        return new ZyrdtiNoApplicationIOSource(path, "", getIndex(), 0, _getFileSize(), false);
    });
}

}  // namespace _zyr::driver::transfer::initiator
