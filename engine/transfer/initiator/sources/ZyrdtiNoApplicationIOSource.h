#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtNoApplicationIOEntries.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"

namespace _zyr::driver::transfer::initiator {

// The source of a measuring transfer, which reads no user file: one regular
// file of the given size, or a directory of that many such files, all
// invented. Only the source's own path may be asked whether it exists.
class ZyrdtiNoApplicationIOSource : public ZyrdtNoApplicationIOEntries<ZyrdtiSource> {
public:
    // With the existence check on; memory running out throws SefoStdException.
    static ZyrdtiNoApplicationIOSource* createInstance(const std::string& path, const std::string& relativePath,
                                                       uint32_t index, uint32_t numberOfFiles, int64_t fileSize);

    // numberOfFiles 0 makes a file, any other number a directory.
    ZyrdtiNoApplicationIOSource(const std::string& path, const std::string& relativePath, uint32_t index,
                                uint32_t numberOfFiles, int64_t fileSize, bool checkExistence);
    ~ZyrdtiNoApplicationIOSource() override = default;

    // Goes on from the same file as the original.
    ZyrdtiNoApplicationIOSource* createClone() const override;
    bool exists(bool nonRef = false) const override;
    // The next invented file, owned by the caller; null after the last.
    ZyrdtiNoApplicationIOSource* createNext() override;

private:
    ZyrdtiNoApplicationIOSource(const ZyrdtiNoApplicationIOSource& other) = default;

    bool _checkExistence;
};

}  // namespace _zyr::driver::transfer::initiator
