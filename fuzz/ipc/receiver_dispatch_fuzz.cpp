// The engine's request dispatch: the receiver loop of the engine program
// reads what a client sent after process-begin (terminal and operation
// requests, answers to questions), dispatches each to its handler and
// answers, until the input ends or it cannot place an element. Inputs that
// hold a connect-start command are skipped: the harness makes no
// connections.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "zyrtpipc/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        ZYRTPIPC_DisableLogging();
        zyr::ZyrLibrary::init();
        zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
        return true;
    }();
    (void)started;
    static const uint8_t CONNECT_START[] = {0x00, 0x01, 0x03, 0x01};
    if (std::search(data, data + size, CONNECT_START, CONNECT_START + sizeof(CONNECT_START)) != data + size) return 0;
    const int in = ::memfd_create("dispatch-fuzz", MFD_CLOEXEC);
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in >= 0 && out >= 0 && ::write(in, data, size) == static_cast<ssize_t>(size) && ::lseek(in, 0, SEEK_SET) == 0) {
        ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, in, out);
        std::unique_ptr<_zyr::_pi::terminal::ZyrTerminalProxyContext> context(
            _zyr::_pi::terminal::ZyrTerminalProxyContext::createInstance(filter, "/nonexistent"));
        if (context && context->setup() == 0) context->run();
        context.reset();
        ZYRTPIPC_ReleaseFilter(filter);
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return 0;
}
