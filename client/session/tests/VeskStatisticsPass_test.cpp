// The samples of one statistics pass over a session's connections add up,
// and a connection's own next sample, a closing sample taken early, a
// merged second and a text that tells no time each begin a pass of their
// own.
#include "client/session/VeskStatisticsPass.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Sample {
    const char* at;
    quint64 tx, rx;
    // The pass's sums once the sample is added.
    quint64 passTx, passRx;
};

TEST(StatisticsPass, SamplesAddUpWithinTheirPassOnly) {
    const std::vector<std::pair<const char*, std::vector<Sample>>> cases = {
        {"two channels, then the next second",
         {{"2027/01/04 04:30:00.038814", 352, 277280, 352, 277280},
          {"2027/01/04 04:30:00.038850", 0, 266720, 352, 544000},
          {"2027/01/04 04:30:01.069467", 440, 306440, 440, 306440},
          {"2027/01/04 04:30:01.069500", 0, 205560, 440, 512000}}},
        {"three channels, then the channels' closing samples half a second on",
         {{"2027/01/04 23:59:59.999990", 1, 10, 1, 10},
          {"2027/01/05 00:00:00.000020", 2, 20, 3, 30},
          {"2027/01/05 00:00:00.001000", 3, 30, 6, 60},
          {"2027/01/05 00:00:00.486000", 4, 40, 4, 40},
          {"2027/01/05 00:00:00.486030", 5, 50, 9, 90}}},
        {"merged seconds, without microseconds",
         {{"2027/01/04 04:30:00 ", 100, 200, 100, 200}, {"2027/01/04 04:30:01 ", 300, 400, 300, 400}}},
        {"texts that tell no time, and a time after one",
         {{"", 5, 6, 5, 6},
          {"now", 7, 8, 7, 8},
          {"2027/02/30 00:00:00.000000", 1, 1, 1, 1},
          {"2027/01/04 04:30:00.000001", 9, 10, 9, 10},
          {"2027/01/04 04:30:00.000002", 1, 1, 10, 11}}},
        {"a clock set back", {{"2027/01/04 04:30:00.500000", 1, 2, 1, 2}, {"2027/01/04 04:30:00.400000", 3, 4, 3, 4}}},
    };
    for (const auto& [name, samples] : cases) {
        VeskStatisticsPass pass;
        for (const Sample& sample : samples) {
            quint64 tx = 0, rx = 0;
            pass.add(QString::fromLatin1(sample.at), sample.tx, sample.rx, tx, rx);
            EXPECT_EQ(tx, sample.passTx) << name << ": " << sample.at;
            EXPECT_EQ(rx, sample.passRx) << name << ": " << sample.at;
        }
    }
}

}  // namespace
