#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"

namespace _zyr::proto::msg {

ZyrpMultipleFileRequestMessage::ZyrpMultipleFileRequestMessage(ZyrpMessageHeader* header)
    : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleFileRequestMessage.") {
    header->setCommandType(CMD_);
}

uint64_t ZyrpMultipleFileRequestMessage::_lengthInFile() {
    if (_fileLengthCache == 0) {
        for (const auto& e : _items()) _fileLengthCache += e->getFileLength();
    }
    return _fileLengthCache;
}

void ZyrpMultipleFileRequestMessage::fixFileRequest() {
    const uint64_t fileLength = getFileLength();
    if (_fix_element()) _fileLengthCache += fileLength;
}

uint16_t ZyrpMultipleFileRequestMessage::getTransferFileRequestExtraOptionsFlags() const {
    const Element* e = _current();
    return e != nullptr && e->hasTransferFileRequestExtraOptions() ? e->getTransferFileRequestExtraOptions()->getFlags()
                                                                   : 0;
}

ZyrpMultipleFileRequestMessage::TransferOptions* ZyrpMultipleFileRequestMessage::_transferOptions() {
    Element& e = _element();
    if (!e.hasTransferFileRequestExtraOptions())
        e.setOperationType(_struct::body::ZyrpStructFileRequestExtraOptionsExtensionBody::OPTYPE_TRANSFER_);
    return e.getTransferFileRequestExtraOptions();
}

ZyrpMultipleFileRequestMessage::TransferOptions*
ZyrpMultipleFileRequestMessage::setTransferFileRequestExtraOptionsFlags(uint16_t f) {
    TransferOptions* o = _transferOptions();
    o->setFlags(f);
    return o;
}

ZyrpMultipleFileRequestMessage::TransferOptions*
ZyrpMultipleFileRequestMessage::clearTransferFileRequestExtraOptionsFlags(uint16_t f) {
    TransferOptions* o = _transferOptions();
    o->clearFlags(f);
    return o;
}

}  // namespace _zyr::proto::msg
