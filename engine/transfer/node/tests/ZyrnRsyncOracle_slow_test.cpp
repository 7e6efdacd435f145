// rsync as the judge of local copies of large files: a file of many content
// blocks and a sparse one of a quarter gigabyte with data at its ends and in
// its middle, copied new and over an earlier, shorter run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/tests/RsyncOracleRig.h"

namespace zyrn_rsync_oracle_slow_test {

using namespace zyrnodetest;

void makeLargeSource(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    // The 50331651 bytes are 48 MiB plus 3, so large.bin ends off any even block boundary. Each dd
    // needs conv=notrunc, or it would cut sparse.bin off where it starts writing. With bs=1M,
    // seek=128 puts the middle data at byte 134217728; the four bytes of "tail" start at 268435452
    // and so end exactly at the size truncate set. The touch comes last because every write renews
    // a file's time.
    sh("head -c 50331651 /dev/urandom > large.bin; truncate -s 268435456 sparse.bin;"
       "head -c 70000 /dev/urandom | dd of=sparse.bin conv=notrunc 2>/dev/null;"
       "head -c 70000 /dev/urandom | dd of=sparse.bin bs=1M seek=128 conv=notrunc 2>/dev/null;"
       "printf tail | dd of=sparse.bin bs=1 seek=268435452 conv=notrunc 2>/dev/null;"
       "find . -exec touch -d @1000000000 {} +",
       root);
}

TEST(ZyrnRsyncOracleSlow, LargeAndSparseFilesEndAsRsyncsDo) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    zyrsesstest::BothSidesSystemScope system;
    const auto earlierRun = [](const std::string& work) {
        // Both trees get the same million zero bytes, far shorter than the source's large.bin, so
        // the size alone marks the file as changed whatever its time.
        sh("for d in expected dest; do mkdir $d; head -c 1000000 /dev/zero > $d/large.bin; done", work);
    };
    // Rows fill their fields by position, so one that needs earlierRun spells out every field
    // before it.
    const std::vector<Row> rows = {
        {"new",
         {"-rlt"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES},
        {"over an earlier run, in place",
         {"-rl", "--inplace"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExInplace(true);
         },
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src/",
         earlierRun},
        {"over an earlier run, whole files",
         {"-rl", "--whole-file"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExWholeFile(true);
         },
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src/",
         earlierRun},
        {"sparse",
         {"-rl", "--sparse"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExSparse(true);
         },
         HOLES,
         false,
         0,
         "the sparse option travels to the receiving side, whose writer writes every byte",
         [](const std::string& expected, const std::string&) {
             // Writes the holes out as real zeros: the bytes read stay the same and only the
             // allocation changes. The new file's time does no harm, as this row does not keep
             // TIMES.
             sh("cp --sparse=never sparse.bin dense && mv dense sparse.bin", expected);
         }},
        {"dense", {"-rl"}, rsyncLike, HOLES},
        {"checked by a digest",
         {"-rl", "--checksum"},
         [](auto& p) {
             rsyncLike(p);
             p.setVerifyPayload(true);
         },
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src/",
         earlierRun},
    };
    for (const Row& row : rows) runRow(row, makeLargeSource);
}

}  // namespace zyrn_rsync_oracle_slow_test
