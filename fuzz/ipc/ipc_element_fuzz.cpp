// The local IPC channel's reader: the messages the input holds, read as the
// engine and the client read them (constructed element, head, the command
// its id selects with every data argument, footer), until one fails.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "testsupport/ipc/IpcMessage.h"
#include "zyrtpipc/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (ZYRTPIPC_DisableLogging(), true);
    (void)quiet;
    const int in = ::memfd_create("ipc-fuzz", MFD_CLOEXEC);
    if (in < 0 || ::write(in, data, size) != static_cast<ssize_t>(size) || ::lseek(in, 0, SEEK_SET) != 0) {
        if (in >= 0) ::close(in);
        return 0;
    }
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, in, in);
    for (int i = 0; i < 64; ++i) {
        zyrtest::IpcMessage message;
        if (message.receive(filter) != 0) break;
    }
    ZYRTPIPC_ReleaseFilter(filter);
    ::close(in);
    return 0;
}
