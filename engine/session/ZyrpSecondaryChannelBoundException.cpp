/*
 * Gives one failure of the session layer its own exception type, so that it can be caught apart
 * from other ZyrpException errors. The constructors pass class name, line, message, cause and
 * reason on to the base, which holds them. Copying and cloning both start from an empty object and
 * fill it through _copyInDeep.
 */
#include "engine/session/ZyrpSecondaryChannelBoundException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException() noexcept = default;

// The base is default-constructed on purpose, because _copyInDeep then does the whole copy.
ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(
    const ZyrpSecondaryChannelBoundException& other) noexcept
    : ZyrpException() {
    _copyInDeep(other);
}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       const sefo::_rt::SefoException* cause,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       std::string message, uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       std::string message,
                                                                       const sefo::_rt::SefoException* cause,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, reason) {}

ZyrpSecondaryChannelBoundException::~ZyrpSecondaryChannelBoundException() noexcept {
    _destruct();
}

ZyrpSecondaryChannelBoundException& ZyrpSecondaryChannelBoundException::operator=(
    const ZyrpSecondaryChannelBoundException& other) noexcept {
    ZyrpException::operator=(other);
    return *this;
}

// Copies the base part alone. A field added to this class would have to be copied here and also in
// operator=, which calls the base operator instead.
void ZyrpSecondaryChannelBoundException::_copyInDeep(const ZyrpSecondaryChannelBoundException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

// Has nothing to release; the base destructor takes care of the base part.
void ZyrpSecondaryChannelBoundException::_destruct() noexcept {}

const char* ZyrpSecondaryChannelBoundException::what() const noexcept {
    return _what("_zyr::proto::ZyrpSecondaryChannelBoundException");
}

// Makes a heap copy of the dynamic type, so that the exception can be kept through a base pointer
// without being sliced. The caller must expect null when memory runs out.
sefo::_rt::SefoException* ZyrpSecondaryChannelBoundException::createClone() const noexcept {
    try {
        auto* clone = new (std::nothrow) ZyrpSecondaryChannelBoundException();
        if (clone == nullptr) {
            // Thrown and caught within this function: the shortage turns into a null result, and
            // no SefoStdException leaves a noexcept function, which would end the program.
            throw sefo::_rt::SefoStdException("_zyr::proto::ZyrpSecondaryChannelBoundException", __LINE__,
                                              std::bad_alloc());
        }
        clone->_copyInDeep(*this);
        return clone;
    } catch (const sefo::_rt::SefoStdException&) {
        return nullptr;
    }
}

}  // namespace _zyr::proto
