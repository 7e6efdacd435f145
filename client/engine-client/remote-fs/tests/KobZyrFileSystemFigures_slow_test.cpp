// The figures of the facade: a 1 GiB upload and download and one of 10,000
// small files, each timed from the call to its return, with the client's
// CPU time and the engine's beside it; and an upload and a download of 10 s
// under a 1 Mbit/s limit, with what the client asked the engine meanwhile
// (counted in the engine's process log, on a session of its own, since the
// log costs time) beside the two CPU times. The same transfers through the
// engine driven directly over IPC are testsupport/engine/figure_upload.py.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <list>
#include <sstream>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

using kobtest::RemoteFileSystem;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The engine process's user and system time so far.
double engineCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class Figures : public RemoteFileSystem {
protected:
    struct Figure {
        double seconds, clientCpu, engineCpu;
    };
    template <class Run>
    Figure timed(Run run) {
        return timed(*fsys, run);
    }
    template <class Run>
    static Figure timed(fs::KobZyrFileSystem& session, Run run) {
        const pid_t engine = session.client()->enginePid();
        const double c0 = cpuSeconds(), e0 = engineCpuSeconds(engine);
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return {seconds, cpuSeconds() - c0, engineCpuSeconds(engine) - e0};
    }
    class Done : public fs::KobZyrTransferProgress {
    public:
        int completed = 0;
        void onCompleted() override { ++completed; }
    };
};

TEST_F(Figures, OneGibibyteAndTenThousandFilesUpAndDown) {
    sh(local,
       "head -c 1073741824 /dev/urandom > big.bin && mkdir many && cd many && "
       "for i in $(seq -w 1 10000); do head -c 1000 /dev/zero > f$i; done");
    const struct {
        const char* name;
        const char* source;
        uint32_t flags;
    } cases[] = {{"1GiB", "big.bin", 0}, {"10000 files", "many", 0x8}};
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            fs::KobZyrTransferOptions options;
            options.addFlags(c.flags);
            Done up, down;
            std::list<std::string> source = {local + "/" + c.source};
            const Figure u = timed([&] { fsys->copyTo(root, &source, &options, &up); });
            sh(local, "mkdir down");
            std::list<std::string> remote = {root + "/" + c.source};
            const Figure d = timed([&] { fsys->copyFrom(&remote, local + "/down", &options, &down); });
            EXPECT_EQ(up.completed + down.completed, 2);
            std::printf(
                "\nFIGURE facade %s round %d: upload %.2fs (client cpu %.2fs, engine cpu %.2fs), "
                "download %.2fs (client cpu %.2fs, engine cpu %.2fs)\n",
                c.name, round, u.seconds, u.clientCpu, u.engineCpu, d.seconds, d.clientCpu, d.engineCpu);
            std::fflush(stdout);
            sh(local, "rm -rf down");
            sh(root, std::string("rm -rf ") + c.source);
        }
    }
    sh(local, "rm -rf big.bin many");
}

TEST_F(Figures, TenSecondsUpAndDownAtOneMegabitASecond) {
    // 1 Mbit/s: 125,000 bytes a second, for 10 s.
    constexpr int64_t kLimit = 125000;
    sh(local, "head -c 1250000 /dev/urandom > limited.bin");
    std::unique_ptr<fs::KobZyrFileSystem> logged = openLoggedSession();
    ASSERT_TRUE(logged && logged->client()->isConnected());
    for (fs::KobZyrFileSystem* session : {logged.get(), fsys.get()}) session->notifySpeedLimit(kLimit, "1 Mbit/s");
    for (const bool upload : {true, false}) {
        for (int round = 0; round < 2; ++round) {
            // Runs the transfer of the direction on the session.
            auto transfer = [&](fs::KobZyrFileSystem& session) {
                Done done;
                std::list<std::string> source = {upload ? local + "/limited.bin" : root + "/limited.bin"};
                if (upload) {
                    session.copyTo(root, &source, nullptr, &done);
                } else {
                    sh(local, "rm -rf down && mkdir down");
                    session.copyFrom(&source, local + "/down", nullptr, &done);
                }
                EXPECT_EQ(done.completed, 1);
            };
            const size_t asked0 = engineLogLines(*logged, "OPERATION IS_WORKING IN "),
                         requests0 = engineLogLines(*logged, " IN  ");
            const Figure counted = timed(*logged, [&] { transfer(*logged); });
            const double asked = static_cast<double>(engineLogLines(*logged, "OPERATION IS_WORKING IN ") - asked0);
            const double requests = static_cast<double>(engineLogLines(*logged, " IN  ") - requests0);
            const Figure f = timed([&] { transfer(*fsys); });
            std::printf(
                "\nFIGURE facade 1 Mbit/s %s round %d: %.2fs, client cpu %.3fs, engine cpu %.3fs; logged run "
                "%.2fs: is-working %.1f/s, requests and answers %.1f/s\n",
                upload ? "upload" : "download", round, f.seconds, f.clientCpu, f.engineCpu, counted.seconds,
                asked / counted.seconds, 2 * requests / counted.seconds);
            std::fflush(stdout);
        }
    }
    logged->close();
    sh(local, "rm -rf limited.bin down");
    sh(root, "rm -f limited.bin");
}

}  // namespace
