// rsync judges the same fixture trees: for each row, the files that
// `rsync -ai --dry-run` would transfer are the files whose offer, a
// receiving-side record compared with its destination, the judgement
// accepts, except where a row names a deliberate difference.
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/offers/ZyrdtrFileRecordOffer.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_file_validation_rsync_test {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrDestinationKind;
using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileOffer;
using _zyr::driver::transfer::responder::ZyrdtrFileRecordOffer;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using _zyr::driver::transfer::responder::ZyrdtrFileValidation;
using Options = ZyrdtrFileValidation::Options;

// Base modification time of the fixture in seconds. Entries differ from it by whole seconds, which
// is the precision that writeAt sets and statOf reads.
constexpr int64_t T = 1700000000;

struct Stat {
    bool exists = false;
    int64_t mtime = 0;
    uint64_t size = 0;
};

// Follows links and keeps whole seconds. A stat that fails for whatever reason returns the
// defaults, so the path reads as missing.
Stat statOf(const std::string& path) {
    struct stat st {};
    Stat s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.mtime = st.st_mtim.tv_sec;
    s.size = static_cast<uint64_t>(st.st_size);
    return s;
}

// The destination tree as it is on disk; a digest asked for is the file's
// content, compared by the record.
struct DiskSite : validationtest::FakeSite {
    // Marks the record as awaiting a digest instead of calculating one; judgementTransfers sees
    // the mark and supplies the bytes. The cast relies on the offer being a ZyrdtrFileRecordOffer,
    // the one kind that judgementTransfers passes in.
    void pushToDigestCalculation(ZyrdtrFileOffer& file) override {
        ++digestsQueued;
        static_cast<ZyrdtrFileRecordOffer&>(file).f->requestDigestValidation();
    }
    // Uses lstat, so a link would count as neither regular file nor directory. A failed lstat
    // returns the default kind, which stands for no destination; a length is given for regular
    // files alone.
    ZyrdtrDestinationKind inspect(const std::string& path) override {
        ZyrdtrDestinationKind k;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return k;
        k.exists = true;
        k.regularFile = S_ISREG(st.st_mode);
        k.directory = S_ISDIR(st.st_mode);
        k.length = k.regularFile ? static_cast<uint64_t>(st.st_size) : 0;
        return k;
    }
};

// The time is set after fclose, because flushing the buffered content would otherwise move the
// modification time again. A failed ASSERT ends this helper but not the calling test, which goes
// on already marked as failed.
void writeAt(const std::string& path, const std::string& content, int64_t mtime) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// The fixture: name, source content and time, destination content and time
// (no destination when the content is null).
struct Entry {
    const char* name;
    const char* source;
    int64_t sourceTime;
    const char* destination;
    int64_t destinationTime;
};
// Sources and destinations that differ in letter case alone have equal sizes, so time or digest
// must tell them apart. Sources hold four bytes except small_missing with one: under --max-size=3
// it is the one file transferred, which keeps that row from comparing two empty sets.
const Entry kTree[] = {
    {"same", "aaaa", T, "aaaa", T},
    {"source_newer", "bbbb", T + 100, "BBBB", T},
    {"source_older", "cccc", T, "CCCC", T + 100},
    {"other_size_same_time", "dddd", T, "ddd", T},
    {"same_size_same_time_other_content", "eeee", T, "EEEE", T},
    {"destination_older_same_content", "ffff", T + 100, "ffff", T},
    {"missing", "gggg", T, nullptr, 0},
    {"one_second_newer", "hhhh", T + 1, "HHHH", T},
    {"destination_newer_other_size", "iiii", T, "ii", T + 100},
    {"small_missing", "s", T, nullptr, 0},
};

struct Row {
    const char* rsyncOptions;
    std::function<void(Options&)> options;
    // Tolerance in seconds for calling two times equal, given to the record and matching rsync's
    // --modify-window. With 2, one_second_newer differs by 1 second and has the same size, so it
    // is left out; with 0 it is transferred.
    int32_t window;
    // The files where the judgement deliberately differs from rsync, each
    // with why.
    std::map<std::string, const char*> differences;
};

// Builds rsync's default quick check from sync-ex switches: every time relation is included, and
// the one exclusion needs both time and size to be identical. So other_size_same_time is taken,
// while same_size_same_time_other_content is left out although its content differs.
void syncExQuickCheck(Options& o) {
    o.syncEx = o.rsyncCompatible = true;
    o.excludeModifiedIdentAndSizeIdent = true;
    o.includeModifiedNewer = o.includeModifiedIdent = o.includeModifiedOlder = true;
}

// Each row pairs rsync arguments with the options expected to select the same files. The same
// arguments may appear twice, as with -I, when two configurations should agree with one rsync run.
const Row kRows[] = {
    {"-I", [](Options& o) { o.copyMode = ZyrdtCopyMode::ALLCOPY; }, 0, {}},
    {"-I", [](Options& o) { o.copyMode = ZyrdtCopyMode::SYNC, o.syncMode = true; }, 0, {}},
    {"", syncExQuickCheck, 0, {}},
    {"--modify-window=2", syncExQuickCheck, 2, {}},
    {"--existing", [](Options& o) { syncExQuickCheck(o), o.ignoreNew = true; }, 0, {}},
    {"--ignore-existing", [](Options& o) { o.syncEx = o.rsyncCompatible = o.ignoreExisting = true; }, 0, {}},
    {"-u",
     [](Options& o) {
         // Older here means that the source is older than the destination, so source_older and
         // destination_newer_other_size are left out. At equal times the size still decides:
         // other_size_same_time passes through includeModifiedIdent.
         o.syncEx = o.rsyncCompatible = true;
         o.excludeModifiedOlder = o.excludeModifiedIdentAndSizeIdent = true;
         o.includeModifiedNewer = o.includeModifiedIdent = true;
     },
     0,
     {}},
    // The receiving side's largest file: rsync skips a larger one, the
    // judgement refuses it (a failure of the file, not a skip).
    {"-I --max-size=3", [](Options& o) { o.maximumFileSize = 3; }, 0, {}},
    {"--size-only", [](Options& o) { o.syncEx = o.rsyncCompatible = o.includeSizeDifferent = true; }, 0, {}},
    {"-c",
     [](Options& o) {
         // Including both size relations leaves time out of the decision, and for equal sizes the
         // digest settles it. So same_size_same_time_other_content is transferred and
         // destination_older_same_content is not.
         o.syncEx = o.rsyncCompatible = o.useChecksum = true;
         o.includeSizeIdent = o.includeSizeDifferent = true;
     },
     0,
     {}},
    {"",
     [](Options& o) { o.copyMode = ZyrdtCopyMode::DIFF; },
     0,
     {{"source_older", "DIFF takes only an older destination or one of another size"}}},
    {"-u",
     [](Options& o) { o.copyMode = ZyrdtCopyMode::UPDATE; },
     0,
     {{"other_size_same_time", "UPDATE takes only an older destination; rsync -u also one of another size"}}},
    {"-c",
     [](Options& o) { o.copyMode = ZyrdtCopyMode::DIFF_STRICT; },
     0,
     {{"destination_older_same_content", "DIFF_STRICT takes an older destination without digests"}}},
};

// Runs rsync without changing the destination and reads the file names from its itemized output. A
// failing run is reported, but whatever it printed is still parsed.
std::set<std::string> rsyncTransfers(const std::string& options, const std::string& src, const std::string& dst) {
    std::vector<std::string> argv = {"rsync", "-ai", "--dry-run"};
    // Splitting on blanks turns "-I --max-size=3" into two arguments, and an empty string into
    // none, where an empty argument would be read as a path.
    std::istringstream words(options);
    for (std::string w; words >> w;) argv.push_back(w);
    // The trailing slash makes rsync copy the contents of src rather than src itself, so the names
    // come out bare, as in kTree.
    argv.push_back(src + "/");
    argv.push_back(dst + "/");
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // A line such as ">f+++++++++ missing" marks a file to be received, and the name follows
        // the first space. Lines for directories or for a mere change of attributes start
        // differently and are left out, which matters with -c when only the time differs.
        if (line.rfind(">f", 0) == 0) names.insert(line.substr(line.find(' ') + 1));
    }
    return names;
}

std::set<std::string> judgementTransfers(const Row& row, const std::string& src, const std::string& dst) {
    Options options;
    // Set before the row's function, which changes single fields and so leaves this one in place.
    options.properCopyAndSync = true;
    row.options(options);
    std::set<std::string> names;
    // The records get a raw pointer to this destination, so it is created outside the loop and
    // outlives them.
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(dst));
    for (const Entry& e : kTree) {
        // A new site and validation for each entry keep the judgement of one file from influencing
        // the next.
        DiskSite site;
        ZyrdtrFileValidation validation(options, site);
        const std::string source = src + "/" + e.name;
        const std::string target = dst + "/" + e.name;
        const Stat from = statOf(source);
        ZyrdtrFileRef record =
            ZyrdtrFile::createInstance(e.name, from.size, 1, {}, nullptr, 0, false, false, row.window);
        record->setPath(target, "", true, 0, true, 0, false, false, false, false, "", destination.get());
        record->setModificationRequirements(true, from.mtime);
        if (statOf(target).exists) record->readFileAttributes(0);
        ZyrdtrFileRecordOffer file(record.get());
        const uint16_t pre = validation.validateFile(file, true);
        // Two answers go on to the confirm phase: 0 accepts, and 0x2001 waits for digests. Any
        // other answer settles the file as not transferred.
        if (pre != 0 && pre != 0x2001) continue;
        if (record->isDigestValidationRequested()) {
            const std::string theirs = zyrtest::readFile(source), ours = zyrtest::readFile(target);
            // The raw content serves as the digest on both sides, so equal digests mean equal
            // content. The contents are at most four bytes long, which fits the 16-bit length.
            record->setDigest(reinterpret_cast<const uint8_t*>(theirs.data()), static_cast<uint16_t>(theirs.size()), 1);
            record->setDigestCalculated(reinterpret_cast<const uint8_t*>(ours.data()),
                                        static_cast<uint16_t>(ours.size()), 1);
        }
        const uint16_t confirm = validation.validateFile(file, false);
        // The confirm answer has the last word: a file that passed pre-confirm with 0x2001 is
        // dropped here when its digests turn out equal.
        if (confirm == 0) names.insert(e.name);
    }
    return names;
}

TEST(ZyrdtrFileValidationRsync, TransfersWhatRsyncTransfers) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    zyrtest::TempDir dir;
    const std::string src = dir.file("src"), dst = dir.file("dst");
    ASSERT_EQ(::mkdir(src.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dst.c_str(), 0700), 0);
    // The trees are written once for all rows; --dry-run leaves them as they are, so row order
    // does not matter.
    for (const Entry& e : kTree) {
        writeAt(src + "/" + e.name, e.source, e.sourceTime);
        if (e.destination != nullptr) writeAt(dst + "/" + e.name, e.destination, e.destinationTime);
    }
    for (const Row& row : kRows) {
        std::set<std::string> rsyncSide = rsyncTransfers(row.rsyncOptions, src, dst);
        std::set<std::string> ours = judgementTransfers(row, src, dst);
        for (const auto& [name, why] : row.differences) {
            // A listed difference must really exist: the counts are 0 or 1 and have to be unequal.
            // For DIFF, source_older counts 1 for rsync and 0 here. The name is then erased from
            // both sets, so the remaining names must match exactly.
            EXPECT_NE(rsyncSide.count(name), ours.count(name))
                << "rsync " << row.rsyncOptions << ": " << name << " no longer differs (" << why << ")";
            rsyncSide.erase(name);
            ours.erase(name);
        }
        EXPECT_EQ(ours, rsyncSide) << "rsync -ai --dry-run " << row.rsyncOptions;
    }
}

}  // namespace zyrdtr_file_validation_rsync_test
