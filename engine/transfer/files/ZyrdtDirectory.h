#pragma once

#include <string>
#include <utility>

#include <boost/filesystem/path.hpp>

#include "engine/operations/files/VuriFile.h"

namespace _zyr::driver::transfer {

// A directory path of a transfer, with its path relative to the source or
// destination it belongs to, as the file request names it (empty when not
// given).
class ZyrdtDirectory : public VuriFile {
public:
    ZyrdtDirectory() = default;
    explicit ZyrdtDirectory(const boost::filesystem::path& path) : VuriFile(path) {}
    explicit ZyrdtDirectory(const std::string& path, std::string relative = std::string())
        : VuriFile(path), _relative(std::move(relative)) {}
    ~ZyrdtDirectory() override;

    // A deep copy, owned by the caller; running out of memory throws
    // SefoStdException.
    ZyrdtDirectory* createClone() const override;

    const std::string& getRelative() const { return _relative; }

protected:
    // The relative path of other and none of its path: the caller copies it.
    ZyrdtDirectory(const ZyrdtDirectory& other) : VuriFile(), _relative(other._relative) {}

private:
    std::string _relative;
};

}  // namespace _zyr::driver::transfer
