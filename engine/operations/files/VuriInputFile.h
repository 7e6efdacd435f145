#pragma once

#include <string>

#include "engine/operations/files/VuriFile.h"

namespace _zyr::driver {

// One input path given to an operation (a source to walk or to remove).
class VuriInputFile : public VuriFile {
public:
    VuriInputFile() = default;
    explicit VuriInputFile(const std::string& path) : VuriFile(path) {}
    VuriInputFile(const std::string& parent, const std::string& name) : VuriFile(parent, name) {}
    explicit VuriInputFile(const _zyr::_rt::ZyrFile& other) : VuriFile(other) {}
    ~VuriInputFile() override;
};

}  // namespace _zyr::driver
