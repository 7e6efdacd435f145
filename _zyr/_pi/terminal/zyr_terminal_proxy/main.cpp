// zyr-terminal-proxy: the transfer engine. The desktop client starts one per
// session ("--app-name=..."), connects to the local socket the engine makes
// (".zyrtp." and its process id in a folder only its user may enter, the one
// the client hands over or else one picked by the same rule) and drives the
// tools API through it: process-begin, terminal and operation requests,
// process-end.
#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyr_terminal_proxy.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyrtp_log.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/transport/kelv/kelv_api.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/rt/SefoException.h"
#include "zyrtpipc/local_socket.h"
#include "zyrtpipc/log.h"

namespace {

const char PROGRAM_NAME[] = "ZYR terminal proxy (zyr_terminal_proxy)";
const char PROGRAM_VERSION[] = "0.10.1_5";
const char PLATFORM_NAME[] = "Linux";
// The trust anchors of the server certificates: the system's CA bundle.
const char SYSTEM_CA_FILE[] = "/etc/ssl/certs/ca-certificates.crt";

// Exit statuses: a run that ended with process-end; a run the client broke
// off or never began properly; a start-up that failed.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_SESSION_FAILED = 1;
constexpr int EXIT_START_FAILED = 255;

const char USAGE[] =
    "Usage: zyr_terminal_proxy [OPTION]\n\nMandatory arguments to long options are mandatory for short options "
    "too.\n\n  -h, --help                          Display this help and exit.\n  -V, --version                 "
    "      Print the software version.\n  --show-license                      Print the license of this software.\n";

const char LICENSE[] =
    "ZYR terminal proxy (zyr_terminal_proxy)\n\n"
    "All rights reserved.\n\n"
    "ZYR and Kelv are trademarks of their owner.\n\n"
    "This software is licensed to you for use with the desktop client it ships with, under the terms of the "
    "licence agreement that came with it.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED. IN NO EVENT SHALL THE "
    "AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY ARISING FROM THE SOFTWARE OR ITS USE.\n";

enum Option { OPTION_SHOW_LICENSE = 256, OPTION_APP_NAME };

void printVersion() {
    uint8_t major = 0, minor = 0, revision = 0, build = 0;
    zyr::ZyrLibrary::queryVersion(major, minor, revision, build);
    std::printf("%s %s / %s (ZYR %u.%u.%u.%u Kelv2 %s)\n", PROGRAM_NAME, PROGRAM_VERSION, PLATFORM_NAME, major, minor,
                revision, build, kelv_get_version());
}

// -1 to go on, else the exit status.
int readOptions(int argc, char** argv) {
    static const option OPTIONS[] = {{"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {"show-license", no_argument, nullptr, OPTION_SHOW_LICENSE},
                                     {"app-name", required_argument, nullptr, OPTION_APP_NAME},
                                     {nullptr, 0, nullptr, 0}};
    bool help = false, version = false, license = false;
    int c = 0;
    while ((c = ::getopt_long(argc, argv, "hV", OPTIONS, nullptr)) != -1) {
        switch (c) {
            case 'h':
                help = true;
                break;
            case 'V':
                version = true;
                break;
            case OPTION_SHOW_LICENSE:
                license = true;
                break;
            case OPTION_APP_NAME:
                _setup_set_app_name(optarg);
                break;
            default:
                return EXIT_START_FAILED;
        }
    }
    if (help) {
        std::puts(USAGE);
    } else if (version) {
        printVersion();
    } else if (license) {
        std::puts(LICENSE);
    } else {
        return -1;
    }
    return EXIT_DONE;
}

void closeLogs() {
    _zyr::_pi::terminal::setTraceWriter(nullptr);
    ZYRTPILogRelease();
    ZYRTPGLogRelease();
}

// A start refused at the local socket: the log and standard error say which
// path, whose it is and what to do. The exit status.
int refuseSocket(const char* refused, int error) {
    char reason[1024];
    ZYRTPIPC_DescribeLocalSocketRefusal(refused, error, reason, sizeof(reason));
    ZYRTP_GLOG("Listening on a UN socket was failed (%d). %s", error, reason);
    std::fprintf(stderr, "Listening on a UN socket was failed (%d). %s\n", error, reason);
    closeLogs();
    return EXIT_START_FAILED;
}

// The session over the accepted channel: process-begin, the receiver loop,
// process-end. The exit status.
int serve(int fd) {
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, fd, fd);
    if (filter == nullptr) return EXIT_SESSION_FAILED;
    ZYRTP_GLOG("Filter created : %p (pipe=%d).", static_cast<void*>(filter), fd);
    int status = EXIT_SESSION_FAILED;
    uint16_t result = 0;
    if (_process_begin(filter, &result) && result == 0) {
        std::unique_ptr<_zyr::_pi::terminal::ZyrTerminalProxyContext> context(
            _zyr::_pi::terminal::ZyrTerminalProxyContext::createInstance(filter, _setup_get_base_dir()));
        if (!context) {
            ZYRTP_GLOG("Creating a terminal proxy context was failed.");
        } else if (context->setup() == 0 && context->run() == 0) {
            context.reset();
            if (_process_end(filter)) status = EXIT_DONE;
        }
    }
    ZYRTPIPC_ReleaseFilter(filter);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    const int optionsDone = readOptions(argc, argv);
    if (optionsDone >= 0) return optionsDone;
    Sefo_umask_save();

    ZYRTPGLogCreate((_setup_get_base_dir() + "/zyr_terminal_proxy.log").c_str());
    ZYRTP_GLOG("zyr_terminal_proxy %s", PROGRAM_VERSION);
    if (ZYRTPIPC_Startup() != 0) {
        closeLogs();
        return EXIT_START_FAILED;
    }
    ZYRTPIPC_DisableLogging();
    uint8_t major = 0, minor = 0, revision = 0, build = 0;
    zyr::ZyrLibrary::queryVersion(major, minor, revision, build);
    ZYRTP_GLOG("ZYR API library %u.%u.%u_%u", major, minor, revision, build);
    try {
        zyr::ZyrLibrary::init();
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_GLOG("Initializing ZYR tools API library was failed.%s", e.what());
        closeLogs();
        return EXIT_START_FAILED;
    } catch (...) {
        ZYRTP_GLOG("Initializing ZYR tools API library was failed.");
        closeLogs();
        return EXIT_START_FAILED;
    }
    ZYRTP_GLOG("ZYRTPIPC Startup OK.");
    // Read when the first server certificate is checked, not before the
    // local socket is there.
    _zyr::security::ZyrsKeyStore::setupOnFirstUse(SYSTEM_CA_FILE, "");
    ::signal(SIGPIPE, SIG_IGN);

    char folder[PATH_MAX];
    int madeFolder = 0;
    if (ZYRTPIPC_GetLocalSocketFolder(folder, sizeof(folder), &madeFolder) != 0) return refuseSocket(folder, errno);
    char path[108];
    int listenFd = -1;
    if (ZYRTPIPC_GetLocalSocketPath(folder, ::getpid(), path, sizeof(path)) != 0) {
        return refuseSocket(folder, errno);
    }
    if (ZYRTPIPC_ListenLocalSocket(path, 5, &listenFd) != 0) {
        const int status = refuseSocket(path, errno);
        if (madeFolder) ::rmdir(folder);
        return status;
    }
    ZYRTP_GLOG("Listening on a UN socket at %s.", path);
    int status = EXIT_SESSION_FAILED;
    int fd = -1;
    if (_connect_named_pipe(listenFd, &fd)) {
        ZYRTP_GLOG("ZYRTPIPC pipe accepted.");
        status = serve(fd);
        ::close(fd);
    }
    ::close(listenFd);
    ZYRTPIPC_UnlinkLocalSocket(path);
    if (madeFolder) ::rmdir(folder);
    ZYRTP_GLOG("Client monitoring and processing loop is finished.");
    ZYRTPIPC_Cleanup();
    closeLogs();
    return status;
}
