/*
 * Hands the descriptor to a detached thread, by value because the caller may return before the
 * close; negative descriptors are ignored.
 */
#include "engine/transfer/responder/destination/ZyrdtrWatchInstance.h"

#include <unistd.h>

#include <system_error>
#include <thread>

namespace _zyr::driver::transfer::responder {

void closeWatchInstance(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

}  // namespace _zyr::driver::transfer::responder
