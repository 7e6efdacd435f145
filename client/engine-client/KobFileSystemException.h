#pragma once

#include <exception>
#include <string>

namespace fs {

// The one failure of the engine client and the remote file system: a UTF-8
// message for the user and whether the session's connection is gone.
class KobFileSystemException : public std::exception {
public:
    KobFileSystemException(const std::string& message, bool disconnected);
    ~KobFileSystemException() override;

    const char* what() const noexcept override;
    bool disconnected() const noexcept { return _disconnected; }

private:
    std::string _message;
    bool _disconnected;
};

}  // namespace fs
