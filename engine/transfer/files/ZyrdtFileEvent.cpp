#include "engine/transfer/files/ZyrdtFileEvent.h"

namespace _zyr::driver::transfer {

void ZyrdtFileEvent::setValues(uint32_t sourceIndex, uint32_t sequence, bool directoryEnter, bool directoryExit,
                               bool asLink, bool asDirectory, bool asDevice, bool asSpecial, std::string_view path,
                               std::string_view sourcePath, std::string_view destinationPath, uint16_t reason,
                               int64_t size, int64_t amount, int64_t resumePosition) {
    _sourceIndex = sourceIndex;
    _sequence = sequence;
    _operationType = directoryEnter  ? OPERATION_DIRECTORY_ENTER_
                     : directoryExit ? OPERATION_DIRECTORY_EXIT_
                                     : OPERATION_FILE_;
    _performAsLink = asLink;
    _fileReferentType = asDevice      ? REFERENT_DEVICE_
                        : asSpecial   ? REFERENT_SPECIAL_
                        : asDirectory ? REFERENT_DIRECTORY_
                                      : REFERENT_FILE_;
    _path.give(path);
    _sourcePath.give(sourcePath);
    _destinationPath.give(destinationPath);
    _reason = reason;
    _size = size;
    _amount = amount;
    _resumePosition = resumePosition;
}

void ZyrdtSyncFileEvent::_setValues(uint32_t sequence, std::string_view path, uint16_t reason) {
    _sequence = sequence;
    _path.give(path);
    _reason = reason;
}

}  // namespace _zyr::driver::transfer
