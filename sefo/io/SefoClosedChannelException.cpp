#include "sefo/io/SefoClosedChannelException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

SefoClosedChannelException::SefoClosedChannelException() noexcept = default;

SefoClosedChannelException::SefoClosedChannelException(const SefoClosedChannelException& other) noexcept = default;

SefoClosedChannelException::SefoClosedChannelException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoIOException(std::move(clazzName), lineNumber) {}

SefoClosedChannelException::SefoClosedChannelException(std::string clazzName, int32_t lineNumber,
                                                       std::string message) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoClosedChannelException::~SefoClosedChannelException() noexcept = default;

SefoClosedChannelException& SefoClosedChannelException::operator=(const SefoClosedChannelException& other) noexcept =
    default;

const char* SefoClosedChannelException::what() const noexcept {
    return _what("sefo::io::SefoClosedChannelException");
}

sefo::_rt::SefoException* SefoClosedChannelException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoClosedChannelException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoClosedChannelException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoClosedChannelException>(e);
}

}  // namespace sefo::io
