#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"

#include <string>

namespace _zyr::driver::pwd::session {

using Self = VuriPrintWorkingDirectoryResponderSessionAdapter;

Self::~VuriPrintWorkingDirectoryResponderSessionAdapter() = default;

void Self::notifyRequest(RequestMessage* message) {
    if (message != nullptr) _notifyRequestOf(*message, _waitForHalf());
}

void Self::notifyTextBlock(TextBlockMessage* message) {
    _eachText(message,
              [&](VuriPrintWorkingDirectoryResponderCallbacks& half, uint16_t sequence, std::string text, bool) {
                  VuriPrintWorkingDirectoryText received;
                  received.sequence = sequence;
                  received.text = std::move(text);
                  _deliver([&] { half.notifyText(received); });
              });
}

}  // namespace _zyr::driver::pwd::session
