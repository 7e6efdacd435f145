// Logging state records received from another process: the appender and the
// log handler readers must refuse what is cut or malformed without reading
// past the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sefo/_std/logstate.h"

namespace {

// The descriptors in a record are numbers of the sending process: forget
// them before release so that none of ours is closed.
void release(SEFOFileAppender* a) {
    if (a != nullptr) {
        a->fd = -1;
        SEFOFileAppenderDispose(a);
        std::free(a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> record(data, data + size);
    SEFOFileAppender* appender = nullptr;
    if (SEFOFileAppenderImportViaIPC(record.data(), size, &appender) == 0) {
        release(appender);
    }
    SEFOLogHandler* handler = nullptr;
    if (SEFOLogHandlerImportViaIPC(record.data(), size, &handler) == 0) {
        release(handler->first);
        release(handler->second);
        handler->first = nullptr;
        handler->second = nullptr;
        SEFOLogHandlerRelease(handler);
    }
    return 0;
}
