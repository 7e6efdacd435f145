#include "engine/protocol/interaction/ZyrpConsole.h"

#include <cstring>

#include <openssl/crypto.h>

#include "sefo/_std/portable.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/rt/string.h"

namespace _zyr::proto::interaction::handler {

namespace {

// Holds the standard-output lock for one question.
class StdoutLock {
public:
    StdoutLock() { sefo::_rt::SefoSystem::lockStdout(); }
    ~StdoutLock() { sefo::_rt::SefoSystem::unlockStdout(); }
    StdoutLock(const StdoutLock&) = delete;
    StdoutLock& operator=(const StdoutLock&) = delete;
};

// A read buffer that is wiped when it goes.
struct AnswerBuffer {
    char bytes[ZyrpConsole::ANSWER_BUFFER_SIZE] = {};
    ~AnswerBuffer() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

}  // namespace

ZyrpConsole& ZyrpConsole::standard() {
    static ZyrpConsole console(stdin, nullptr);
    return console;
}

void ZyrpConsole::_write(const std::string& text) {
    if (_output == nullptr) {
        ::tputprompt(text.c_str());
        return;
    }
    std::fputs(text.c_str(), _output);
    std::fflush(_output);
}

ZyrpWipedString ZyrpConsole::askVisible(const std::string& prompt) {
    AnswerBuffer answer;
    {
        StdoutLock lock;
        _write(prompt);
        if (std::fgets(answer.bytes, sizeof answer.bytes, _input) == nullptr) {
            answer.bytes[0] = '\0';
        } else if (std::strchr(answer.bytes, '\n') == nullptr) {
            int c = 0;
            while ((c = std::fgetc(_input)) != EOF && c != '\n') {}
        }
    }
    sefo::_rt::ttrim_line_breaks(answer.bytes);
    return ZyrpWipedString(answer.bytes);
}

bool ZyrpConsole::askYes(const std::string& prompt) {
    const ZyrpWipedString answer = askVisible(prompt);
    const std::string& line = answer.str();
    return !line.empty() && (line[0] == 'y' || line[0] == 'Y');
}

ZyrpWipedString ZyrpConsole::askHidden(const std::string& prompt) {
    AnswerBuffer answer;
    {
        StdoutLock lock;
        _write(prompt);
        size_t size = sizeof answer.bytes;
        if (::tgetpass_from(_input, answer.bytes, &size) != 0) answer.bytes[0] = '\0';
        _write("\n");
    }
    return ZyrpWipedString(answer.bytes);
}

}  // namespace _zyr::proto::interaction::handler
