#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/runtime/ZyrFile.h"

namespace _zyr::driver {

// The file object of the driver layer: an engine file whose clones stay of
// the driver's kind. The base of every per-file record of the operations.
class VuriFile : public _zyr::_rt::ZyrFile {
public:
    VuriFile() = default;
    explicit VuriFile(const boost::filesystem::path& path) : ZyrFile(path) {}
    explicit VuriFile(const std::string& path) : ZyrFile(path) {}
    explicit VuriFile(const char* path) : ZyrFile(path) {}
    VuriFile(const std::string& parent, const std::string& name) : ZyrFile(parent, name) {}
    // A copy of the other's path; the other must hold a file.
    explicit VuriFile(const _zyr::_rt::ZyrFile& other) : ZyrFile(&other) {}
    explicit VuriFile(_zyr::_rt::ZyrFile&& other) : ZyrFile(std::move(other)) {}
    ~VuriFile() override;

    // A new VuriFile of the same path, owned by the caller.
    VuriFile* createClone() const override;
};

}  // namespace _zyr::driver
