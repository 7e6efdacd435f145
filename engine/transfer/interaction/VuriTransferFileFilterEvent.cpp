#include "engine/transfer/interaction/VuriTransferFileFilterEvent.h"

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer::interaction {

uint32_t VuriTransferFileFilterEvent::infoOf(uint32_t word, bool regularFile, bool directory, bool symlink,
                                             bool exists) {
    const int kinds = static_cast<int>(regularFile) + static_cast<int>(directory) + static_cast<int>(symlink);
    if (kinds > 1 || (kinds == 0 && exists)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    if (kinds == 0) return word;
    const uint32_t kind = regularFile ? INFO_REGULAR_FILE_ : directory ? INFO_DIRECTORY_ : INFO_SYMLINK_;
    word = (word & 0x00FFFFFF) | kind;
    return exists ? word | INFO_EXISTS_ : word;
}

void VuriTransferFileFilterEvent::setSourceInfo(bool regularFile, bool directory, bool symlink, bool exists) {
    _sourceInfo = infoOf(_sourceInfo, regularFile, directory, symlink, exists);
}

void VuriTransferFileFilterEvent::setDestinationInfo(bool regularFile, bool directory, bool symlink, bool exists) {
    _destinationInfo = infoOf(_destinationInfo, regularFile, directory, symlink, exists);
}

}  // namespace _zyr::driver::transfer::interaction
