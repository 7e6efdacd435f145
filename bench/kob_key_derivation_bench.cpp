// The client's key derivations beside the tools users have, on the same
// input: loading a bcrypt-protected OpenSSH key against `ssh-keygen -y` on
// the same file, and the PuTTY version 3 Argon2 derivation against the
// argon2 command line with the same parameters (one lane, 80 bytes). The
// tools' rows include starting their process, a few milliseconds.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

const char PASS[] = "benchmark pass";
const std::string SALT = "a salt of sixteen";

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// An Ed25519 key protected with bcrypt of the given rounds, made once.
const std::string& bcryptKey(int rounds) {
    static zyrtest::TempDir dir;
    static std::map<int, std::string> files;
    auto& file = files[rounds];
    if (file.empty()) {
        file = dir.file("bcrypt" + std::to_string(rounds));
        zyrtest::runCommand(
            {"ssh-keygen", "-q", "-t", "ed25519", "-a", std::to_string(rounds), "-N", PASS, "-f", file});
    }
    return file;
}

void BM_KobBcryptKeyLoad(benchmark::State& state) {
    qInstallMessageHandler(quiet);
    if (!zyrtest::haveProgram("ssh-keygen")) {
        state.SkipWithError("ssh-keygen is missing");
        return;
    }
    const auto text = zyrtest::runCommand({"cat", bcryptKey(int(state.range(0)))}).out;
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    for (auto _ : state) {
        std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(bytes, PASS, nullptr, nullptr));
        if (!key) state.SkipWithError("the key did not load");
    }
}
BENCHMARK(BM_KobBcryptKeyLoad)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KobBcryptSshKeygen(benchmark::State& state) {
    if (!zyrtest::haveProgram("ssh-keygen")) {
        state.SkipWithError("ssh-keygen is missing");
        return;
    }
    const std::string& file = bcryptKey(int(state.range(0)));
    for (auto _ : state) {
        if (zyrtest::runCommand({"ssh-keygen", "-y", "-P", PASS, "-f", file}).status != 0) {
            state.SkipWithError("ssh-keygen failed");
        }
    }
}
BENCHMARK(BM_KobBcryptSshKeygen)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argon2id with memory (KiB) and passes from the arguments, one lane.
void BM_KobArgon2(benchmark::State& state) {
    qInstallMessageHandler(quiet);
    for (auto _ : state) {
        VeskSecretBytes material;
        if (!VeskPrivateKey::_deriveMaterial(
                PASS, VeskPrivateKey::KDF_PUTTY3, reinterpret_cast<const unsigned char*>(SALT.data()), SALT.size(),
                uint32_t(state.range(1)), VeskPrivateKey::ARGON2_ID, uint32_t(state.range(0)), 1, material)) {
            state.SkipWithError("the derivation failed");
        }
    }
}
BENCHMARK(BM_KobArgon2)->Args({65536, 3})->Args({262144, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KobArgon2CommandLine(benchmark::State& state) {
    if (!zyrtest::haveProgram("argon2")) {
        state.SkipWithError("argon2 is missing");
        return;
    }
    // The command line takes the memory as a power of two of KiB.
    int log2 = 0;
    while ((1 << (log2 + 1)) <= state.range(0)) ++log2;
    for (auto _ : state) {
        if (zyrtest::runCommand({"argon2", SALT, "-id", "-t", std::to_string(state.range(1)), "-m",
                                 std::to_string(log2), "-p", "1", "-l", "80", "-r"},
                                PASS)
                .status != 0) {
            state.SkipWithError("argon2 failed");
        }
    }
}
BENCHMARK(BM_KobArgon2CommandLine)->Args({65536, 3})->Args({262144, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
