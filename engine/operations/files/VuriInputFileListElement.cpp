/*
 * Creates list elements on the heap and turns std::bad_alloc into SefoStdException.
 */
#include "engine/operations/files/VuriInputFileListElement.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

VuriInputFileListElement* VuriInputFileListElement::createInstance(VuriInputFile* file) {
    try {
        // If the allocation throws, no constructor has run and the file stays with the caller.
        return new VuriInputFileListElement(file);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::driver::VuriInputFileListElement", __LINE__, e);
    }
}

VuriInputFileListElement::~VuriInputFileListElement() = default;

}  // namespace _zyr::driver
