// Entry of the transfer engine. The full command line and the local-socket
// service are built with the terminal proxy service; for now the program
// answers its version and usage.
#include <cstdio>
#include <cstring>

namespace {
const char* const PROGRAM_NAME = "zyr-terminal-proxy";
const char* const PROGRAM_VERSION = "0.10.1_5";
const char* const PLATFORM_NAME = "Linux";
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-V") || !std::strcmp(argv[i], "--version")) {
            std::printf("%s %s / %s\n", PROGRAM_NAME, PROGRAM_VERSION, PLATFORM_NAME);
            return 0;
        }
    }
    std::printf("usage: %s [-h|--help] [-V|--version]\n", PROGRAM_NAME);
    return 0;
}
