#include "engine/operations/files/VuriInputFile.h"

namespace _zyr::driver {

VuriInputFile::~VuriInputFile() = default;

}  // namespace _zyr::driver
