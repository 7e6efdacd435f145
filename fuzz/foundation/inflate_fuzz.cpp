// Inflates outside bytes through the engine's calling order. The first two
// bytes choose the input piece and output buffer sizes, the rest is the
// compressed stream. Corrupt input must end in an engine exception; a crash,
// an over-read or a call that makes no progress is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sefo/rt/SefoException.h"
#include "sefo/util/SefoInflater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t piece = 1 + static_cast<size_t>(data[0]) * 64;  // 1 .. 16,321
    const size_t scratchSize = 1 + static_cast<size_t>(data[1]) * 64;
    data += 2;
    size -= 2;
    const size_t kMaxOutput = 1 << 20;  // a small stream may expand enormously
    static const unsigned char kDictionary[] = "alpha beta gamma delta";
    std::vector<unsigned char> scratch(scratchSize);
    try {
        std::unique_ptr<sefo::util::zip::SefoInflater> f(sefo::util::zip::SefoInflater::createInstance(16384));
        f->reset();
        size_t produced = 0;
        bool dictionaryGiven = false;
        for (size_t pos = 0; pos < size && !f->finished() && produced < kMaxOutput; pos += piece) {
            size_t n = size - pos < piece ? size - pos : piece;
            f->setInput(data + pos, n);
            int idle = 0;
            while (!f->finished() && !f->needsInput() && produced < kMaxOutput) {
                uint64_t readBefore = f->getBytesRead();
                unsigned long got = f->inflate(scratch.data(), scratch.size());
                if (got > scratch.size()) abort();
                produced += got;
                if (got == 0 && f->needsDictionary()) {
                    if (dictionaryGiven) abort();  // a given dictionary must let the stream go on
                    dictionaryGiven = true;
                    f->setDictionary(kDictionary, sizeof kDictionary - 1);
                    continue;
                }
                if (got == 0 && f->getBytesRead() == readBefore) {
                    if (++idle > 2) abort();  // no progress: the caller would spin forever
                } else {
                    idle = 0;
                }
            }
            if (f->getRemaining() > n) abort();
        }
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
