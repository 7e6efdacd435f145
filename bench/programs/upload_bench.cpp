// Uploads of the 1 GiB file over loop-back TCP: the engine's test client to
// its test server, beside scp and rsync over ssh to a throwaway sshd in the
// same run. Our rows carry x_scp, their rate over scp's, when the scp row ran
// first. BM_UploadPeakMemory, run alone with
// --benchmark_filter=UploadPeakMemory, measures the peak resident memory of
// the sending client and of the server across a 10 GiB upload.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "bench/SshDaemon.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using zyrbench::TimedRun;

constexpr const char* AES128_GCM = "31";
constexpr const char* PLAIN = "1";
constexpr uint64_t PEAK_UPLOAD_BYTES = uint64_t{10} << 30;
constexpr double MIB = 1 << 20;

// scp's rate in bytes a second once its row has run.
double scpRate = 0;

// Times one upload per iteration into landing, checks that the file that
// landed there is the source and removes it untimed; answers the rate in
// bytes a second, 0 when an upload failed.
template <class Upload>
double timeUploads(benchmark::State& state, const std::string& landing, Upload upload) {
    const std::string landed = landing + "/" + std::filesystem::path(zyrbench::bigFile()).filename().string();
    double seconds = 0;
    for (auto _ : state) {
        const TimedRun run = upload();
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            return 0;
        }
        if (zyrbench::runTool({"cmp", "-s", zyrbench::bigFile(), landed}) < 0) {
            state.SkipWithError("the file that landed is not the source");
            return 0;
        }
        ::unlink(landed.c_str());
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zyrbench::BIG_FILE_BYTES));
    return static_cast<double>(state.iterations() * zyrbench::BIG_FILE_BYTES) / seconds;
}

TimedRun runTool(const std::vector<std::string>& argv) {
    TimedRun run;
    run.seconds = zyrbench::runTool(argv);
    if (run.seconds < 0) run.failure = argv.front() + " failed";
    return run;
}

// Runs the tool's row against a fresh sshd, or skips it when the tool or
// the server is missing.
template <class Row>
void withSshd(benchmark::State& state, const char* tool, Row row) {
    if (!zyrtest::haveProgram(tool)) {
        state.SkipWithError((std::string(tool) + " is not installed").c_str());
        return;
    }
    const zyrbench::SshDaemon sshd;
    if (!sshd.failure().empty()) {
        state.SkipWithError(sshd.failure().c_str());
        return;
    }
    zyrtest::TempDir landing;
    row(sshd, landing.path());
}

void BM_UploadScp(benchmark::State& state) {
    withSshd(state, "scp", [&](const zyrbench::SshDaemon& sshd, const std::string& landing) {
        std::vector<std::string> argv = {"scp", "-q", "-c", "aes128-gcm@openssh.com", "-P", sshd.port()};
        const std::vector<std::string> options = sshd.sshOptions();
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {zyrbench::bigFile(), "127.0.0.1:" + landing + "/"});
        scpRate = timeUploads(state, landing, [&] { return runTool(argv); });
    });
}

// rsync with its own choice of ssh cipher, with or without --whole-file.
void BM_UploadRsync(benchmark::State& state, bool wholeFile) {
    withSshd(state, "rsync", [&](const zyrbench::SshDaemon& sshd, const std::string& landing) {
        std::string ssh = "ssh -p " + sshd.port();
        for (const std::string& option : sshd.sshOptions()) ssh += " " + option;
        std::vector<std::string> argv = {"rsync"};
        if (wholeFile) argv.emplace_back("--whole-file");
        argv.insert(argv.end(), {"-e", ssh, zyrbench::bigFile(), "127.0.0.1:" + landing + "/"});
        timeUploads(state, landing, [&] { return runTool(argv); });
    });
}

// digest: of chunks and files (SHA256 as the client's default; NONE leaves
// the integrity of the bytes to the cipher, as scp does).
void BM_UploadEngine(benchmark::State& state, const char* cipher, bool deflate, uint32_t channels, const char* digest) {
    zyrtest::TempDir root;
    zyrbench::EngineServer server(root.path(), channels);
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const double rate = timeUploads(state, root.path(), [&] {
        return zyrbench::runEngineClient(server.port(), cipher, deflate, channels,
                                         {std::string("digest=") + digest, "upload", zyrbench::bigFile(), "."});
    });
    if (rate > 0 && scpRate > 0) state.counters["x_scp"] = rate / scpRate;
}

// A 10 GiB upload of a sparse source with AES-128-GCM on the channels
// given: the peak resident memory of the client and of the server, read
// once the server has ended the session.
void BM_UploadPeakMemory(benchmark::State& state) {
    const auto channels = static_cast<uint32_t>(state.range(0));
    zyrtest::TempDir dir;
    struct statvfs disk {};
    if (::statvfs(dir.path().c_str(), &disk) != 0 ||
        static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize < PEAK_UPLOAD_BYTES + (uint64_t{1} << 30)) {
        state.SkipWithError("less than 11 GiB free beside the temporary folder");
        return;
    }
    const std::string source = dir.file("source");
    const std::string root = dir.file("root");
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = fd != -1 && ::ftruncate(fd, static_cast<off_t>(PEAK_UPLOAD_BYTES)) == 0;
    if (fd != -1) ::close(fd);
    if (!made || ::mkdir(root.c_str(), 0700) != 0) {
        state.SkipWithError("cannot make the sparse source");
        return;
    }
    for (auto _ : state) {
        zyrbench::EngineServer server(root, channels);
        if (!server.failure().empty()) {
            state.SkipWithError(server.failure().c_str());
            break;
        }
        const TimedRun run =
            zyrbench::runEngineClient(server.port(), AES128_GCM, false, channels, {"upload", source, "."});
        const bool ended = run.failure.empty() && server.program().waitForLine("session ", zyrbench::ENGINE_WAIT);
        const uint64_t serverPeak = server.program().peakResidentBytes();
        struct stat landed {};
        const bool whole = ::stat((root + "/source").c_str(), &landed) == 0 &&
                           static_cast<uint64_t>(landed.st_size) == PEAK_UPLOAD_BYTES;
        ::unlink((root + "/source").c_str());
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            break;
        }
        if (!ended || !whole) {
            state.SkipWithError(ended ? "the file that landed is not 10 GiB" : "the server did not end the session");
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["client_MiB"] = static_cast<double>(run.peakResidentBytes) / MIB;
        state.counters["server_MiB"] = static_cast<double>(serverPeak) / MIB;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PEAK_UPLOAD_BYTES));
}

// Every 1 GiB row: three timed uploads.
void threeUploads(benchmark::internal::Benchmark* row) {
    row->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

}  // namespace

// scp first, so that our rows can give their rate over it.
BENCHMARK(BM_UploadScp)->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadRsync, whole_file, true)->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadRsync, default, false)->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, aes128_gcm_1_channel, AES128_GCM, false, 1, "SHA256")->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, aes128_gcm_4_channels, AES128_GCM, false, 4, "SHA256")->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, aes128_gcm_1_channel_no_digest, AES128_GCM, false, 1, "NONE")->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, aes128_gcm_4_channels_no_digest, AES128_GCM, false, 4, "NONE")->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, plain, PLAIN, false, 1, "SHA256")->Apply(threeUploads);
BENCHMARK_CAPTURE(BM_UploadEngine, aes128_gcm_deflate, AES128_GCM, true, 1, "SHA256")->Apply(threeUploads);
BENCHMARK(BM_UploadPeakMemory)
    ->ArgName("channels")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
