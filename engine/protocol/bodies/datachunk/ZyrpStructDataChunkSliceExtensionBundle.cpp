#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBundle.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructDataChunkSliceExtensionBundle::ZyrpStructDataChunkSliceExtensionBundle()
    : ZyrpStructOrderedBundle("_zyr::proto::msg::_struct::body::ZyrpStructDataChunkSliceExtensionBundle") {}

void ZyrpStructDataChunkSliceExtensionBundle::setFin(uint64_t fileSize, uint8_t digestAlgorithm, uint16_t digestLength,
                                                     const void* digest) {
    Fin& fin = _fin.make(_clazz, __LINE__);
    fin.setFileInfo(fileSize);
    if (digestLength != 0 && digest != nullptr) fin.setDigest(digestAlgorithm, digestLength, digest);
}

void ZyrpStructDataChunkSliceExtensionBundle::_members(Members& out) {
    _add(out, &_slice);
    _add(out, _sourceInfo);
    _add(out, _fin);
    _add(out, _fileOperation);
}

size_t ZyrpStructDataChunkSliceExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    for (uint8_t code = _receive(_slice, io, read);;) {
        switch (code) {
            case SourceInfo::CODE_:
                code = _receive(_sourceInfo, io, read);
                break;
            case Fin::CODE_:
                code = _receive(_fin, io, read);
                break;
            case ZyrpStructFileOperationExtensionBody::CODE_:
                code = _receive(_fileOperation, io, read);
                break;
            default:
                _set_received_next(code);
                return read;
        }
    }
}

}  // namespace _zyr::proto::msg::_struct::body
