#include "client/engine-client/KobFileSystemException.h"

namespace fs {

KobFileSystemException::KobFileSystemException(const std::string& message, bool disconnected)
    : _message(message), _disconnected(disconnected) {}

KobFileSystemException::~KobFileSystemException() = default;

const char* KobFileSystemException::what() const noexcept {
    return _message.c_str();
}

}  // namespace fs
