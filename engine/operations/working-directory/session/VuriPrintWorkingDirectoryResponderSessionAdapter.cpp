#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"

#include <string>

namespace _zyr::driver::pwd::session {

VuriPrintWorkingDirectoryResponderSessionAdapter::~VuriPrintWorkingDirectoryResponderSessionAdapter() = default;

void VuriPrintWorkingDirectoryResponderSessionAdapter::notifyRequest(RequestMessage* message) {
    if (message != nullptr) _notifyRequestOf(*message, _waitForHalf());
}

void VuriPrintWorkingDirectoryResponderSessionAdapter::notifyTextBlock(TextBlockMessage* message) {
    _eachText(message,
              [&](VuriPrintWorkingDirectoryResponderCallbacks& half, uint16_t sequence, std::string text, bool) {
                  VuriPrintWorkingDirectoryText received;
                  received.sequence = sequence;
                  received.text = std::move(text);
                  _deliver([&] { half.notifyText(received); });
              });
}

}  // namespace _zyr::driver::pwd::session
