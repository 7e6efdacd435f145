// A peer of the independent Python codec: it listens on a local socket as
// the engine does, accepts one client and either sends back every message it
// reads (echo) or sends every structure of the library freshly made (fresh).
//   zyrtpipc_echo_peer PATH|- echo|fresh [parent]
// "-" is the engine's own path for this process; "parent" accepts only the
// process that started this one. It prints "listening PATH", then at the
// end "end ERRNO after N" (echo) or "sent N" (fresh). With ZYRTPIPC_ECHO_LOG
// set, the library's log lines of every level go to that file.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "testsupport/ipc/IpcMessage.h"
#include "zyrtpipc/filter.h"
#include "zyrtpipc/local_socket.h"
#include "zyrtpipc/log.h"

namespace {

FILE* gLog = nullptr;
std::mutex gLogMutex;

void writeLog(const char* tag, int line, const char* text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::fprintf(gLog, "%s:L%d %s\n", tag, line, text);
    std::fflush(gLog);
}

const ZYRTPIPC_LOGGING kFileLogging = {writeLog, writeLog, writeLog, writeLog, writeLog, writeLog, writeLog, writeLog};

int echo(ZYRTPIPC_FILTER* filter) {
    int count = 0;
    for (;;) {
        zyrtest::IpcMessage message;
        if (message.receive(filter) != 0) {
            std::printf("end %d after %d\n", errno, count);
            return errno == ECONNRESET ? 0 : 1;
        }
        if (message.send(filter) != 0) {
            std::printf("end %d after %d\n", errno, count);
            return 1;
        }
        ++count;
    }
}

int sendFresh(ZYRTPIPC_FILTER* filter) {
    int count = 0;
    for (const zyrtest::IpcCommandInfo& info : zyrtest::ipcCommands()) {
        zyrtest::IpcMessage message(info);
        if (message.send(filter) != 0) {
            std::printf("error %d\n", errno);
            return 1;
        }
        ++count;
    }
    std::printf("sent %d\n", count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PATH|- echo|fresh [parent]\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const char* logPath = std::getenv("ZYRTPIPC_ECHO_LOG")) {
        gLog = std::fopen(logPath, "a");
        if (gLog == nullptr) return 2;
        ZYRTPIPC_SetCallbackLogging(&kFileLogging);
        ZYRTPIPC_EnableLogging();
    } else {
        ZYRTPIPC_DisableLogging();
    }
    char path[108];
    if (std::strcmp(argv[1], "-") == 0) {
        // The peer runs where a runtime folder serves: the tests give it one.
        char folder[PATH_MAX];
        int made = 0;
        if (ZYRTPIPC_GetLocalSocketFolder(folder, sizeof(folder), &made) != 0) return 2;
        if (made != 0) {
            ::rmdir(folder);
            return 2;
        }
        if (ZYRTPIPC_GetLocalSocketPath(folder, ::getpid(), path, sizeof(path)) != 0) return 2;
    } else {
        std::snprintf(path, sizeof(path), "%s", argv[1]);
    }
    int listener = -1;
    if (ZYRTPIPC_ListenLocalSocket(path, 5, &listener) != 0) {
        std::printf("listen-error %d\n", errno);
        return 3;
    }
    std::printf("listening %s\n", path);
    const pid_t expected = argc > 3 && std::strcmp(argv[3], "parent") == 0 ? ::getppid() : 0;
    int fd = -1;
    int status = 0;
    if (ZYRTPIPC_AcceptLocalSocket(listener, expected, 30000, &fd) != 0) {
        std::printf("accept-error %d\n", errno);
        status = 4;
    } else {
        ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, fd, fd);
        status = std::strcmp(argv[2], "fresh") == 0 ? sendFresh(filter) : echo(filter);
        ZYRTPIPC_ReleaseFilter(filter);
        ::close(fd);
    }
    ::close(listener);
    ZYRTPIPC_UnlinkLocalSocket(path);
    ZYRTPIPC_Cleanup();
    return status;
}
