#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/operations/VuriFile.h"

namespace _zyr::driver::transfer {

// A directory path of a transfer.
class ZyrdtDirectory : public VuriFile {
public:
    ZyrdtDirectory() = default;
    explicit ZyrdtDirectory(const boost::filesystem::path& path) : VuriFile(path) {}
    explicit ZyrdtDirectory(const std::string& path) : VuriFile(path) {}
    ~ZyrdtDirectory() override;

    // A deep copy, owned by the caller; running out of memory throws
    // SefoStdException.
    ZyrdtDirectory* createClone() const override;
};

}  // namespace _zyr::driver::transfer
