// rsync as the judge of every digest method: a local copy that checks its
// files (and chunks) with each method ends in the tree "rsync --checksum"
// makes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/tests/RsyncOracleRig.h"

namespace zyrn_rsync_oracle_digests_test {

using namespace zyrnodetest;

// Every digest method checks every file as it travels, the cryptographic
// ones every chunk too; each still copies every byte. "NONE" checks nothing.
TEST(ZyrnRsyncOracle, EveryDigestCopiesTheTreeRsyncMakes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    zyrsesstest::BothSidesSystemScope system;
    const std::vector<std::pair<const char*, const char*>> digests = {
        {"MD5", "md5"},      {"SHA160", nullptr}, {"SHA224", nullptr}, {"SHA256", nullptr}, {"SHA384", nullptr},
        {"SHA512", nullptr}, {"MM32", nullptr},   {"MM128", nullptr},  {"XXH3", "xxh3"},    {"XXH128", "xxh128"},
        {"XXH64", "xxh64"},  {"XXH32", nullptr},  {"NONE", nullptr}};
    for (const auto& [method, rsyncChoice] : digests) {
        // Without a digest nothing can be checked: the copy does without.
        const bool verify = std::string(method) != "NONE";
        Row row{method, {"-rl", "--checksum"}, [verify](auto& p) {
                    rsyncLike(p);
                    p.setVerifyPayload(verify);
                }};
        if (rsyncChoice != nullptr) row.rsync.push_back(std::string("--checksum-choice=") + rsyncChoice);
        row.digest = method;
        runRow(row);
    }
}

}  // namespace zyrn_rsync_oracle_digests_test
