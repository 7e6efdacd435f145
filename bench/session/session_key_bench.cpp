// The accepting side's per-session RSA key pair: made on the spot by the
// foundation's generator, taken from the reserve that keeps one ready (with
// sessions arriving slower than pairs are made), and OpenSSL's own
// generator beside them.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/SefoKeyPairGenerator.h"

namespace {

void BM_SessionKeyPairFoundation(benchmark::State& state) {
    std::unique_ptr<sefo::security::key::SefoKeyPairGenerator> generator(
        sefo::security::key::SefoKeyPairGenerator::createInstance("RSA"));
    generator->initialize(sefo::security::key::SefoKeyPairGenerator::RSA_KEY_SIZE);
    for (auto _ : state) {
        std::unique_ptr<sefo::security::key::SefoKeyPair> pair(generator->createKeyPair());
        benchmark::DoNotOptimize(pair.get());
    }
}
BENCHMARK(BM_SessionKeyPairFoundation)->Unit(benchmark::kMillisecond);

void BM_SessionKeyPairFromReserve(benchmark::State& state) {
    auto& reserve = _zyr::proto::security::ZyrpSessionKeyPairReserve::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        state.ResumeTiming();
        std::unique_ptr<sefo::security::key::SefoKeyPair> pair(reserve.createKeyPair());
        benchmark::DoNotOptimize(pair.get());
    }
}
BENCHMARK(BM_SessionKeyPairFromReserve)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SessionKeyPairOpenssl(benchmark::State& state) {
    for (auto _ : state) {
        EVP_PKEY* key = EVP_RSA_gen(2048);
        benchmark::DoNotOptimize(key);
        EVP_PKEY_free(key);
    }
}
BENCHMARK(BM_SessionKeyPairOpenssl)->Unit(benchmark::kMillisecond);

}  // namespace
