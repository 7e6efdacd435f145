#pragma once

#include <cstdint>
#include <string>

namespace zyrtpc {

// The engine client of one session. Its failure helpers are the one place
// where an engine reason code becomes the user's text and the flag that the
// connection is gone; each throws fs::KobFileSystemException.
class ZyrTerminalProxyClient {
public:
    [[noreturn]] static void throwFatal(const std::string& message, bool disconnected);
    [[noreturn]] static void throwFatal(const std::string& message, uint8_t exitCode, uint16_t reason);
    [[noreturn]] static void throwError(const std::string& message);
    [[noreturn]] static void throwError(const std::string& message, uint8_t exitCode, uint16_t reason, bool shortForm);
    [[noreturn]] static void throwError(const std::string& message, uint8_t exitCode, uint16_t reason,
                                        const std::string& detail, bool shortForm);
    static std::string makeErrorMessage(uint8_t exitCode, uint16_t reason);
    static std::string _makeErrorMessage(uint8_t exitCode, uint16_t reason, bool shortForm);

    // True for the reasons after which the session's connection is gone.
    static bool isDisconnectingReason(uint16_t reason);
};

}  // namespace zyrtpc
