/*
 * Builds an input or output exception whose message ends with the platform's text for the error
 * number.
 */
#include "sefo/io/SefoIOException.h"

#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber, std::string message,
                                 int32_t errorNumber) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)) {
    // Zero and negative numbers add no text and leave _errorNumber at 0.
    if (errorNumber <= 0) {
        return;
    }
    try {
        const std::string text = sefo::_rt::SefoStdException::toErrorMessage(errorNumber);
        if (!text.empty()) {
            if (!getMessage().empty()) {
                _addMessage(" ");
            }
            _addMessage(text);
        }
    } catch (...) {
        // Without the platform text the message stays as given.
    }
    // Set after the try block, so the number is kept even when building the text throws.
    _errorNumber = errorNumber;
}

}  // namespace sefo::io
