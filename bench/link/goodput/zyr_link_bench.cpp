// The goodput table: TCP CUBIC, TCP BBR and Kelv in each congestion mode,
// one stream at a time, over loopback and over emulated links of 100 Mbit/s
// (see bench/link/EmulatedLink.h). Needs root for the emulated rows; without
// it they are skipped with the reason. Beside each goodput, over the measured
// spell: the drops at the link's drop-tail queue (q) and its random losses
// (l) among the data packets offered to it, the share of the sender's bytes
// that were resent (r), and the mean round trip the packets met at the link
// (its delay and the waits in its queues, rtt).
//
//   zyr_link_bench [--warmup S] [--measure S] [--loopback S] [--only REGEX]
//                  [--seeds N,N...] [--queue BYTES]
//
// --warmup and --measure set the emulated rows' spells (10 s each: the
// figure is the goodput from 10 s to 20 s; --warmup 0 --measure 4 gives the
// first 4 s), --loopback the loopback row's measured spell (after 2 s),
// --only keeps the cells whose "row / transport" label holds a match of the
// extended regular expression REGEX ("(50ms 1%|3%) / (TCP BBR|Kelv FAIR)$"), --seeds
// runs every emulated cell once with each seed of the link's random loss
// (one table line per seed), --queue sets the bottleneck queue of every
// emulated link (0, the default: one bandwidth-delay product of its round
// trip).
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/link/EmulatedLink.h"
#include "bench/link/goodput/GoodputRun.h"
#include "bench/link/goodput/KelvStreamTransport.h"
#include "bench/link/goodput/TcpStreamTransport.h"
#include "testsupport/RunCommand.h"

using namespace zyrbench::link;

namespace {

constexpr uint16_t kPort = 47200;

struct Row {
    std::string label;
    bool emulated;
    LinkSettings link;
};

struct Options {
    double warmup = 10;
    double measure = 10;
    double loopback = 5;
    std::regex only{""};
    std::vector<uint64_t> seeds{1};
    uint64_t queueBytes = 0;
};

std::vector<uint64_t> parseSeeds(const std::string& text) {
    std::vector<uint64_t> seeds;
    std::istringstream in(text);
    std::string one;
    while (std::getline(in, one, ',')) {
        size_t used = 0;
        const uint64_t seed = std::stoull(one, &used);
        if (used != one.size()) throw std::invalid_argument("--seeds takes numbers separated by commas");
        seeds.push_back(seed);
    }
    if (seeds.empty()) throw std::invalid_argument("--seeds needs at least one seed");
    return seeds;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) throw std::invalid_argument("missing value after " + a);
        const std::string v = argv[++i];
        if (a == "--warmup")
            o.warmup = std::stod(v);
        else if (a == "--measure")
            o.measure = std::stod(v);
        else if (a == "--loopback")
            o.loopback = std::stod(v);
        else if (a == "--only")
            o.only = std::regex(v, std::regex::extended);
        else if (a == "--seeds")
            o.seeds = parseSeeds(v);
        else if (a == "--queue")
            o.queueBytes = std::stoull(v);
        else
            throw std::invalid_argument("unknown option " + a);
    }
    if (!(o.warmup >= 0 && o.measure > 0 && o.loopback > 0))
        throw std::invalid_argument("--warmup must be 0 or more, --measure and --loopback above 0");
    return o;
}

LinkSettings link(uint64_t rate, int64_t rttMs, double loss) {
    LinkSettings s;
    s.rateBitsPerSecond = rate;
    s.oneWayDelayNs = rttMs * 1000000 / 2;
    s.lossRate = loss;
    return s;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// BBR is a module on most kernels; load it when it is missing and we can.
void offerBbr() {
    const std::string path = "/proc/sys/net/ipv4/tcp_available_congestion_control";
    if (firstLine(path).find("bbr") != std::string::npos) return;
    if (zyrtest::haveProgram("modprobe")) zyrtest::runCommand({"modprobe", "tcp_bbr"});
}

std::string cell(const GoodputResult& r, bool emulated) {
    if (!r.ok) return r.error.empty() ? "-" : "failed";
    char text[80];
    if (emulated)
        std::snprintf(text, sizeof(text), "%.1f q%.2f%% l%.2f%% r%.1f%% rtt%.1f", r.megabitsPerSecond,
                      r.queueDropPercent(), r.lossPercent(), r.resentPercent(), r.meanRoundTripMs());
    else
        std::snprintf(text, sizeof(text), "%.1f", r.megabitsPerSecond);
    return text;
}

std::string relayLine(const RelayStats& s) {
    const LinkCounters& c = s.counters;
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%llu pkts offered, %.2f%% lost, %llu queue drops, late mean %.0f us, p99 < %lld us, max %.0f us",
                  static_cast<unsigned long long>(c.offered), c.offered ? 100.0 * c.lost / c.offered : 0.0,
                  static_cast<unsigned long long>(c.queueDrops), c.delivered ? s.lateSumNs / 1e3 / c.delivered : 0.0,
                  static_cast<long long>(s.lateQuantileUs(0.99)), s.lateMaxNs / 1e3);
    return text;
}

GoodputResult measureOverLoopback(StreamTransport& transport, const Options& options) {
    sockaddr_in loop{};
    loop.sin_family = AF_INET;
    loop.sin_port = htons(kPort);
    loop.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Placement here = [](const std::function<void()>& fn) { fn(); };
    return GoodputRun{here, here, loop, 2, options.loopback, {}, {}}.measure(transport);
}

// A cell across an emulated link of the row's settings and the seed; what
// the sender and the relay saw goes into notes under label.
GoodputResult measureAcrossLink(StreamTransport& transport, LinkSettings settings, const Options& options,
                                uint64_t seed, const std::string& label, std::vector<std::string>& notes) {
    settings.seed = seed;
    settings.queueBytes = options.queueBytes;
    EmulatedLink emulated(settings);
    const Placement a = [&](const std::function<void()>& fn) { emulated.sideA().run(fn); };
    const Placement b = [&](const std::function<void()>& fn) { emulated.sideB().run(fn); };
    const auto data = [&] { return emulated.aToB().counters; };
    const auto acks = [&] { return emulated.bToA().counters; };
    GoodputResult result =
        GoodputRun{a, b, EmulatedLink::addressB(kPort), options.warmup, options.measure, data, acks}.measure(transport);
    notes.push_back(label + ": sender " + result.senderState + "; relay data " + relayLine(emulated.aToB()) +
                    "; acks " + relayLine(emulated.bToA()));
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    offerBbr();

    std::vector<std::unique_ptr<StreamTransport>> transports;
    transports.push_back(std::make_unique<TcpStreamTransport>("cubic"));
    transports.push_back(std::make_unique<TcpStreamTransport>("bbr"));
    for (auto& k : kelvTransports()) transports.push_back(std::move(k));

    const std::vector<Row> rows = {
        {"loopback", false, {}},
        {"100M 50ms 0%", true, link(100000000, 50, 0.0)},
        {"100M 50ms 1%", true, link(100000000, 50, 0.01)},
        {"100M 200ms 0%", true, link(100000000, 200, 0.0)},
        {"100M 200ms 0.1%", true, link(100000000, 200, 0.001)},
        {"100M 100ms 3%", true, link(100000000, 100, 0.03)},
    };
    const std::string unavailable = EmulatedLink::unavailableReason();
    const std::string loadBefore = firstLine("/proc/loadavg");

    // results[seed][transport][row]; loopback runs with the first seed only.
    const size_t seeds = options.seeds.size();
    std::vector<std::vector<std::vector<GoodputResult>>> results(
        seeds, std::vector<std::vector<GoodputResult>>(transports.size(), std::vector<GoodputResult>(rows.size())));
    std::vector<std::string> notes;
    for (size_t k = 0; k < seeds; ++k) {
        const std::string seedLabel = seeds > 1 ? " (seed " + std::to_string(options.seeds[k]) + ")" : "";
        for (size_t r = 0; r < rows.size(); ++r) {
            if (!rows[r].emulated && k > 0) continue;
            for (size_t t = 0; t < transports.size(); ++t) {
                StreamTransport& transport = *transports[t];
                const std::string label = rows[r].label + " / " + transport.name();
                if (!std::regex_search(label, options.only)) continue;
                std::cerr << label << seedLabel << " ..." << std::endl;
                GoodputResult& result = results[k][t][r];
                if (!rows[r].emulated) {
                    result = measureOverLoopback(transport, options);
                } else if (unavailable.empty()) {
                    result =
                        measureAcrossLink(transport, rows[r].link, options, options.seeds[k], label + seedLabel, notes);
                } else {
                    result.error = unavailable;
                }
                if (!result.ok) notes.push_back(label + seedLabel + ": " + result.error);
                std::cerr << "  " << cell(result, rows[r].emulated) << " Mbit/s" << std::endl;
            }
        }
    }

    std::ostringstream out;
    char head[64];
    out << "Goodput, Mbit/s (receiver's application bytes; emulated rows over " << options.warmup << " s to "
        << options.warmup + options.measure << " s, loopback over 2 s to " << 2 + options.loopback
        << " s); q: drops at the link's queue and l: its random losses, among the data packets offered to it; r: "
           "resent share of the sender's bytes; rtt: mean round trip at the link, ms\n";
    std::snprintf(head, sizeof(head), "%-32s", "transport");
    out << head;
    for (const Row& row : rows) {
        std::snprintf(head, sizeof(head), row.emulated ? "%38s" : "%10s", row.label.c_str());
        out << head;
    }
    std::snprintf(head, sizeof(head), "%20s", "loopback CPU s/GiB");
    out << head << "\n";
    for (size_t t = 0; t < transports.size(); ++t) {
        for (size_t k = 0; k < seeds; ++k) {
            const std::string name =
                transports[t]->name() + (seeds > 1 ? " seed " + std::to_string(options.seeds[k]) : "");
            std::snprintf(head, sizeof(head), "%-32s", name.c_str());
            out << head;
            for (size_t r = 0; r < rows.size(); ++r) {
                const GoodputResult& result = results[rows[r].emulated ? k : 0][t][r];
                std::snprintf(head, sizeof(head), rows[r].emulated ? "%38s" : "%10s",
                              cell(result, rows[r].emulated).c_str());
                out << head;
            }
            if (results[0][t][0].ok) {
                std::snprintf(head, sizeof(head), "%20.2f", results[0][t][0].cpuSecondsPerGiB);
                out << head;
            }
            out << "\n";
        }
    }
    if (!unavailable.empty()) out << "Emulated rows skipped: " << unavailable << "\n";
    out << "Load average before: " << loadBefore << "; after: " << firstLine("/proc/loadavg") << " ("
        << ::sysconf(_SC_NPROCESSORS_ONLN) << " CPUs)\n";
    for (const std::string& n : notes) out << "  " << n << "\n";
    std::cout << out.str();
    return 0;
}
