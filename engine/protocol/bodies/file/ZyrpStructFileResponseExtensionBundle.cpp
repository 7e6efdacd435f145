/*
 * Orders the bodies of one file's answer for sending and takes them apart on receipt. Reading is
 * driven by codes: each _receive fills one body and returns the code that follows it, which
 * selects the next step.
 */
#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBundle.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileResponseExtensionBundle";
}

ZyrpStructFileResponseExtensionBundle::ZyrpStructFileResponseExtensionBundle()
    : ZyrpStructOrderedBundle(CLAZZ),
      ZyrpStructErrorMember(CLAZZ),
      ZyrpStructSourceIndexMember(CLAZZ),
      ZyrpStructFileStatMember(CLAZZ) {}

// The order of these calls is the order on the wire; the two required bodies come first.
void ZyrpStructFileResponseExtensionBundle::_members(Members& out) {
    _add(out, &_fileIndicator);
    _add(out, &_fileResponse);
    _add(out, _error);
    _add(out, _resumeSpec);
    _add(out, _sourceIndicator);
    _add(out, _fileStat);
}

size_t ZyrpStructFileResponseExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    if (_receive(_fileIndicator, io, read) != ZyrpStructFileResponseExtensionBody::CODE_) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    // The loop has no condition of its own and ends by the default case or an exception. After 69,
    // the codes 76, 87, 68 read a resume spec and a file stat, then stop at 68.
    for (uint8_t code = _receive(_fileResponse, io, read);;) {
        switch (code) {
            case ZyrpStructFileStatExtensionBody::CODE_:
                code = _receive(_fileStat, io, read);
                break;
            case ZyrpStructErrorExtensionBody::CODE_:
                code = _receive(_error, io, read);
                break;
            case ZyrpStructFileResumeSpecExtensionBody::CODE_:
                code = _receive(_resumeSpec, io, read);
                break;
            case ZyrpStructSourceIndicatorExtensionBody::CODE_:
                code = _receive(_sourceIndicator, io, read);
                break;
            default:
                // The body of this code is still unread; the code is kept for whoever reads on.
                _set_received_next(code);
                return read;
        }
    }
}

}  // namespace _zyr::proto::msg::_struct::body
