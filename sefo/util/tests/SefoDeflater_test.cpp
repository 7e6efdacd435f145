// Deflater and inflater streams: the calling order the engine uses, the
// refusals, and agreement with Python's zlib in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/util/SefoDataFormatException.h"
#include "sefo/util/SefoDeflater.h"
#include "sefo/util/SefoInflater.h"
#include "testsupport/RunCommand.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::util::zip::SefoDataFormatException;
using sefo::util::zip::SefoDeflater;
using sefo::util::zip::SefoInflater;

namespace {

const unsigned long kBuf = 16384;

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Compresses one message the way the protocol's filter does.
// A preset dictionary holds only for the stream it was set on, so that
// stream is compressed without the leading reset.
std::string deflateMessage(SefoDeflater& d, const std::string& in, unsigned long scratchSize = kBuf,
                           bool reset = true) {
    std::string out;
    std::vector<unsigned char> scratch(scratchSize);
    if (reset) d.reset();
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(kBuf, in.size() - pos);
        d.setInput(bytes(in) + pos, n);
        pos += n;
        if (pos == in.size()) {
            d.finish();
            while (!(d.needsInput() && d.finished())) {
                unsigned long got = d.deflate(scratch.data(), scratch.size());
                out.append(reinterpret_cast<char*>(scratch.data()), got);
            }
        } else {
            while (!d.needsInput()) {
                unsigned long got = d.deflate(scratch.data(), scratch.size());
                out.append(reinterpret_cast<char*>(scratch.data()), got);
            }
        }
    } while (pos < in.size());
    return out;
}

// Decompresses one message the way the protocol's filter does.
std::string inflateMessage(SefoInflater& f, const std::string& in, unsigned long piece = kBuf,
                           const std::string* dictionary = nullptr) {
    std::string out;
    std::vector<unsigned char> scratch(kBuf);
    f.reset();
    for (size_t pos = 0; pos < in.size() && !f.finished(); pos += piece) {
        f.setInput(bytes(in) + pos, std::min<size_t>(piece, in.size() - pos));
        while (!f.finished() && !f.needsInput()) {
            unsigned long got = f.inflate(scratch.data(), scratch.size());
            if (got == 0 && f.needsDictionary()) {
                if (!dictionary) throw std::runtime_error("dictionary wanted");
                f.setDictionary(bytes(*dictionary), dictionary->size());
                continue;
            }
            out.append(reinterpret_cast<char*>(scratch.data()), got);
        }
    }
    return out;
}

std::string sampleText(size_t n) {
    std::string s;
    std::mt19937 rng(7);
    const char* words[] = {"alpha ", "beta ", "gamma ", "delta\n", "epsilon ", "zeta "};
    while (s.size() < n) s += words[rng() % 6];
    s.resize(n);
    return s;
}

std::string randomBytes(size_t n) {
    std::string s(n, '\0');
    std::mt19937 rng(11);
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// One request to Python's zlib: 'D' decompresses data, 'C' compresses it
// with the level and strategy; a non-empty dictionary is the preset one.
struct PyRequest {
    char op;
    int level;
    int strategy;
    std::string dictionary;
    std::string data;
};

void putU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// Runs every request in one Python process (its start-up is the slow part)
// and answers the results in order.
std::vector<std::string> pythonZlib(const std::vector<PyRequest>& requests) {
    std::string in;
    for (const auto& r : requests) {
        in.push_back(r.op);
        in.push_back(static_cast<char>(r.level));
        in.push_back(static_cast<char>(r.strategy));
        putU32(in, static_cast<uint32_t>(r.dictionary.size()));
        in += r.dictionary;
        putU32(in, static_cast<uint32_t>(r.data.size()));
        in += r.data;
    }
    const char* program =
        "import sys,zlib,struct\n"
        "b=sys.stdin.buffer.read();p=0;out=sys.stdout.buffer\n"
        "while p<len(b):\n"
        "  op=b[p:p+1];lv,st=struct.unpack_from('<bb',b,p+1);p+=3\n"
        "  (n,)=struct.unpack_from('<I',b,p);p+=4;dic=b[p:p+n];p+=n\n"
        "  (n,)=struct.unpack_from('<I',b,p);p+=4;d=b[p:p+n];p+=n\n"
        "  kw={'zdict':dic} if dic else {}\n"
        "  if op==b'D':\n"
        "    o=zlib.decompressobj(**kw);r=o.decompress(d)+o.flush()\n"
        "    if not o.eof: raise SystemExit('stream not complete')\n"
        "  else:\n"
        "    o=zlib.compressobj(lv,zlib.DEFLATED,15,8,st,**kw);r=o.compress(d)+o.flush()\n"
        "  out.write(struct.pack('<I',len(r))+r)\n";
    auto r = zyrtest::runCommand({"python3", "-S", "-c", program}, in);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> results;
    size_t p = 0;
    while (p + 4 <= r.out.size()) {
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(r.out[p + i])) << (8 * i);
        p += 4;
        results.push_back(r.out.substr(p, n));
        p += n;
    }
    EXPECT_EQ(results.size(), requests.size());
    results.resize(requests.size());
    return results;
}

}  // namespace

TEST(SefoDeflater, LevelsAreCheckedAtCreationAndInSetLevel) {
    for (int level : {-2, 10, 100}) {
        EXPECT_THROW(delete SefoDeflater::createInstance(level, kBuf), SefoIllegalArgumentException) << level;
    }
    for (int level = -1; level <= 9; ++level) {
        std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(level, kBuf));
        EXPECT_THROW(d->setLevel(level == 9 ? 10 : -2), SefoIllegalArgumentException);
        EXPECT_NO_THROW(d->setLevel(level));
    }
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(-1, kBuf));
    EXPECT_THROW(d->setStrategy(3), SefoIllegalArgumentException);
    EXPECT_THROW(d->setStrategy(-1), SefoIllegalArgumentException);
    EXPECT_NO_THROW(d->setStrategy(2));
    // A stream without buffer space could never make progress.
    EXPECT_THROW(delete SefoDeflater::createInstance(-1, 0), SefoIllegalArgumentException);
    EXPECT_THROW(delete SefoInflater::createInstance(0), SefoIllegalArgumentException);
}

TEST(SefoDeflater, InputLongerThanTheBufferIsRefused) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, 64));
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(64));
    std::string in(65, 'x');
    EXPECT_NO_THROW(d->setInput(bytes(in), 64));
    EXPECT_NO_THROW(f->setInput(bytes(in), 64));
    for (auto call : {std::function<void()>([&] { d->setInput(bytes(in), 65); }),
                      std::function<void()>([&] { f->setInput(bytes(in), 65); })}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "The given input buffer length is over one you set.");
        }
    }
}

TEST(SefoDeflater, StateRefusals) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    unsigned char out[64];
    EXPECT_TRUE(d->needsInput());
    EXPECT_THROW(d->deflate(out, sizeof out), SefoIllegalStateException);

    std::string in = "hello";
    d->setInput(bytes(in), in.size());
    d->finish();
    try {
        d->setInput(bytes(in), in.size());
        ADD_FAILURE() << "no exception";
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "The deflater already set into finishing sate.");
    }
    while (!d->finished()) d->deflate(out, sizeof out);
    EXPECT_THROW(d->setDictionary(bytes(in), in.size()), SefoIllegalStateException);
    d->reset();
    EXPECT_NO_THROW(d->setInput(bytes(in), in.size()));

    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    EXPECT_EQ(f->inflate(out, sizeof out), 0u);
    EXPECT_THROW(f->setDictionary(bytes(in), in.size()), SefoIllegalStateException);
}

TEST(SefoDeflater, ZerosWithOneByteOutputPieces) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(-1, kBuf));
    std::string zeros(kBuf, '\0');
    d->setInput(bytes(zeros), zeros.size());
    d->finish();
    std::string out;
    unsigned char b;
    while (!(d->needsInput() && d->finished())) {
        unsigned long got = d->deflate(&b, 1);
        ASSERT_LE(got, 1u);
        if (got) out.push_back(static_cast<char>(b));
    }
    EXPECT_TRUE(d->finished());
    EXPECT_EQ(d->getBytesRead(), kBuf);
    EXPECT_EQ(d->getBytesWritten(), out.size());
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    EXPECT_EQ(inflateMessage(*f, out), zeros);
    EXPECT_EQ(f->getAdler(), d->getAdler());
}

TEST(SefoDeflater, FinishedOnlyAfterTheLastByteIsHandedOut) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    std::string in = sampleText(1000);
    d->setInput(bytes(in), in.size());
    d->finish();
    unsigned char b;
    size_t total = 0;
    bool sawFinished = false;
    while (!(d->needsInput() && d->finished())) {
        EXPECT_FALSE(sawFinished) << "bytes handed out after finished()";
        total += d->deflate(&b, 1);
        sawFinished = d->finished();
    }
    EXPECT_EQ(total, d->getBytesWritten());
}

TEST(SefoDeflater, RoundTripsInPiecesAndKeepsTotalsOverReset) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    struct Case {
        std::string data;
        unsigned long scratch;
        unsigned long piece;
    } cases[] = {
        {"", kBuf, kBuf},
        {sampleText(100000), kBuf, kBuf},
        {randomBytes(50000), 7, 1},  // incompressible, tiny output and input pieces
        {std::string(300000, 'a'), 100, 333},
    };
    uint64_t read = 0, written = 0;
    for (const auto& c : cases) {
        std::string z = deflateMessage(*d, c.data, c.scratch);
        read += c.data.size();
        written += z.size();
        EXPECT_EQ(d->getBytesRead(), read);
        EXPECT_EQ(d->getBytesWritten(), written);
        EXPECT_EQ(inflateMessage(*f, z, c.piece), c.data);
        EXPECT_TRUE(f->finished());
    }
    EXPECT_EQ(f->getBytesRead(), written);
    EXPECT_EQ(f->getBytesWritten(), read);
}

TEST(SefoDeflater, LevelAndStrategyChangesReachTheStream) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(9, kBuf));
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    std::string in = sampleText(200000);
    std::string best = deflateMessage(*d, in);
    d->setLevel(0);
    std::string stored = deflateMessage(*d, in);
    EXPECT_GT(stored.size(), in.size());  // level 0 only stores
    EXPECT_LT(best.size(), in.size() / 2);
    d->setLevel(6);
    d->setStrategy(2);  // Huffman only
    std::string huffman = deflateMessage(*d, in);
    EXPECT_GT(huffman.size(), best.size());
    for (const auto* z : {&best, &stored, &huffman}) EXPECT_EQ(inflateMessage(*f, *z), in);
}

TEST(SefoInflater, CorruptInputThrowsTheDataFormatException) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    std::string z = deflateMessage(*d, sampleText(5000));
    std::string badHeader = z;
    badHeader[0] = 0x79;  // header check fails
    std::string badTrailer = z;
    badTrailer.back() ^= 0x01;  // Adler-32 mismatch
    std::string badBlock = z;
    badBlock[2] = static_cast<char>(0xff);  // reserved block type
    for (const auto* bad : {&badHeader, &badTrailer, &badBlock}) {
        std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
        try {
            inflateMessage(*f, *bad);
            ADD_FAILURE() << "no exception";
        } catch (const SefoDataFormatException& e) {
            EXPECT_EQ(std::string(e.what()).rfind("sefo::_rt::SefoDataFormatException @ "
                                                  "sefo::util::zip::_spi::zlib::SefoZLibInflater:L",
                                                  0),
                      0u)
                << e.what();
            EXPECT_TRUE(e.getMessage().empty());
        }
    }
}

TEST(SefoInflater, TruncatedInputWantsMoreAndNeverFinishes) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    std::string in = sampleText(40000);
    std::string z = deflateMessage(*d, in);
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    std::string out = inflateMessage(*f, z.substr(0, z.size() - 5));
    EXPECT_FALSE(f->finished());
    EXPECT_TRUE(f->needsInput());
    EXPECT_EQ(out, in.substr(0, out.size()));
}

TEST(SefoInflater, BytesAfterTheStreamStayUnconsumed) {
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    std::string in = sampleText(3000);
    std::string z = deflateMessage(*d, in) + "TRAILING";
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    EXPECT_EQ(inflateMessage(*f, z), in);
    EXPECT_TRUE(f->finished());
    EXPECT_EQ(f->getRemaining(), 8u);
    unsigned char b[16];
    EXPECT_EQ(f->inflate(b, sizeof b), 0u);
}

TEST(SefoInflater, PresetDictionary) {
    std::string dict = "alpha beta gamma delta epsilon zeta";
    std::string in = sampleText(2000);
    std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(6, kBuf));
    d->setDictionary(bytes(dict), dict.size());
    std::string z = deflateMessage(*d, in, kBuf, false);
    ASSERT_TRUE(z.size() > 2 && (z[1] & 0x20)) << "no preset-dictionary flag in the header";
    std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
    EXPECT_THROW(inflateMessage(*f, z), std::runtime_error);
    EXPECT_TRUE(f->needsDictionary());
    std::unique_ptr<SefoInflater> g(SefoInflater::createInstance(kBuf));
    EXPECT_EQ(inflateMessage(*g, z, kBuf, &dict), in);
    EXPECT_FALSE(g->needsDictionary());
}

// Python's zlib inflates what we deflate and we inflate what it deflates,
// across levels, strategies, a preset dictionary and reused (reset) streams.
TEST(SefoDeflater, AgreesWithPythonZlib) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    const std::string dict = "epsilon zeta alpha gamma";
    struct Case {
        int level;
        int strategy;
        bool dictionary;
        unsigned long scratch;
        std::string data;
    } cases[] = {
        {-1, 0, false, 1, std::string(kBuf, '\0')},
        {-1, 0, false, kBuf, sampleText(70000)},
        {0, 0, false, kBuf, sampleText(20000)},
        {1, 0, false, 500, randomBytes(30000)},
        {9, 0, false, kBuf, sampleText(50000)},
        {6, 1, false, kBuf, sampleText(40000)},
        {6, 2, false, kBuf, sampleText(40000)},
        {6, 0, true, kBuf, sampleText(10000)},
        {6, 0, false, kBuf, ""},
    };
    // Ours, compressed twice through one stream (the second after a reset);
    // a dictionary stream once, since a reset drops the dictionary.
    std::vector<PyRequest> requests;
    for (const auto& c : cases) {
        std::unique_ptr<SefoDeflater> d(SefoDeflater::createInstance(c.level, kBuf));
        d->setStrategy(c.strategy);
        std::string dic = c.dictionary ? dict : "";
        if (c.dictionary) d->setDictionary(bytes(dict), dict.size());
        requests.push_back({'D', 0, 0, dic, deflateMessage(*d, c.data, c.scratch, !c.dictionary)});
        if (!c.dictionary) requests.push_back({'D', 0, 0, dic, deflateMessage(*d, c.data, c.scratch)});
        requests.push_back({'C', c.level, c.strategy, dic, c.data});
    }
    std::vector<std::string> results = pythonZlib(requests);
    size_t k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " strategy " << c.strategy << " dict " << c.dictionary
                                        << " size " << c.data.size());
        EXPECT_EQ(results[k++], c.data);
        if (!c.dictionary) {
            EXPECT_EQ(results[k++], c.data);
        }
        const std::string& theirs = results[k++];
        std::unique_ptr<SefoInflater> f(SefoInflater::createInstance(kBuf));
        const std::string* dic = c.dictionary ? &dict : nullptr;
        EXPECT_EQ(inflateMessage(*f, theirs, kBuf, dic), c.data);
        EXPECT_EQ(inflateMessage(*f, theirs, 999, dic), c.data);  // again after a reset
        EXPECT_TRUE(f->finished());
    }
}
