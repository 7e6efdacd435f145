#pragma once
// Helpers of the shared-memory tests: unique object names, the opening
// forms the callers use, child processes, and processes racing to create one
// object.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoStdException.h"

namespace shmtest {

using sefo::_rt::SefoStdException;
using sefo::io::SefoSharedMemoryObject;
using sefo::io::param::SefoSharedMemoryObjectCreationParameters;
using Shm = std::unique_ptr<SefoSharedMemoryObject>;

// A name no other test or run uses; the object is removed at the end.
class ShmName {
public:
    ShmName() {
        std::random_device rd;
        _name = "/zyr-shm-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + std::to_string(rd());
    }
    ~ShmName() { ::shm_unlink(_name.c_str()); }
    const std::string& str() const { return _name; }
    std::string file() const { return "/dev/shm" + _name; }

private:
    std::string _name;
};

inline SefoSharedMemoryObjectCreationParameters params(bool create, bool exclusive, bool readOnly = false) {
    SefoSharedMemoryObjectCreationParameters p;
    p.setReadWrite(!readOnly);
    p.setReadOnly(readOnly);
    p.setCreateIfNotFound(create);
    p.setFailIfAlreadyExists(exclusive);
    return p;
}

inline Shm createExclusive(const ShmName& n, uint64_t size) {
    return Shm(SefoSharedMemoryObject::createInstance(n.str(), params(true, true), size));
}

inline Shm openExisting(const ShmName& n, bool readOnly = false) {
    return Shm(SefoSharedMemoryObject::createInstance(n.str(), params(false, false, readOnly), 0));
}

// The callers' pattern: an exclusive create, else open what is there.
inline Shm createOrOpen(const std::string& name, uint64_t size) {
    try {
        return Shm(SefoSharedMemoryObject::createInstance(name, params(true, true), size));
    } catch (const SefoStdException& e) {
        if (!e.hasErrorCode() || e.getErrorCode() != EEXIST) throw;
    }
    return Shm(SefoSharedMemoryObject::createInstance(name, params(false, false), 0));
}

// Runs body in a child process; answers its exit status (-1 when killed).
inline int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
            rc = 98;
        }
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Processes that each create or open the same object and count under its
// mutex; each must find the data area of the size asked for.
inline void raceCreators(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        ShmName n;
        constexpr int kProcs = 8;
        constexpr int kIncrements = 20;
        std::vector<pid_t> pids;
        for (int i = 0; i < kProcs; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(20);
                int rc = 0;
                try {
                    Shm s = createOrOpen(n.str(), sizeof(long));
                    if (s->mappedLength() != sizeof(long)) ::_exit(3);
                    for (int k = 0; k < kIncrements; ++k) {
                        s->lock();
                        auto* c = static_cast<volatile long*>(s->mapped());
                        *c = *c + 1;
                        s->unlock();
                    }
                    s->close();
                } catch (...) {
                    rc = 4;
                }
                ::_exit(rc);
            }
            pids.push_back(pid);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << " status " << status;
        }
        Shm s = openExisting(n);
        EXPECT_EQ(*static_cast<long*>(s->mapped()), long(kProcs) * kIncrements);
        s->close();
    }
}

}  // namespace shmtest
