#pragma once
// The answer of the test client's passphrase question.
#include <string>

#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"

namespace zyrtest {

// The secret read from standard input (a password or a key's passphrase),
// given once to the first question and wiped when the run is over; a
// later question gets no answer.
class SecretOnce : public _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler {
public:
    explicit SecretOnce(const std::string& secret) : _password(secret) {}

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::proto::interaction::ZyrpPassphraseInputEvent&) override {
        if (_asked) return nullptr;
        _asked = true;
        return _zyr::proto::interaction::ZyrpPassphraseInputEventResponse::createInstance(_password.str().c_str());
    }

private:
    _zyr::proto::interaction::ZyrpWipedString _password;
    bool _asked = false;
};

}  // namespace zyrtest
