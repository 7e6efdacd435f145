/*
 * Makes heap copies of a text piece, which the caller must delete, and reports exhausted memory as
 * SefoStdException.
 */
#include "engine/operations/raw-listing/VuriListRawText.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::listraw {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::listraw::VuriListRawText";
}

VuriListRawText* VuriListRawText::createInstance(uint16_t sequence, const std::string& text, bool includeLineBreak) {
    // Copying the text into the constructor's by-value parameter can also run out of memory, and
    // is covered here too.
    try {
        return new VuriListRawText(sequence, text, includeLineBreak);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

VuriListRawText* VuriListRawText::createClone() const {
    return createInstance(_sequence, _text, _includeLineBreak);
}

}  // namespace _zyr::driver::listraw
