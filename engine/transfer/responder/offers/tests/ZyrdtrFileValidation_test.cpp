/*
 * Judges offers against an in-memory site and checks the answer codes together with the side
 * effects on offer and site. Table rows run through one parameterized test, which builds options,
 * offer and destination from a Case and calls validateFile for pre-confirm and, unless the file is
 * settled there, again for confirm. Separate tests cover what a single row cannot show, such as
 * state kept across several offers, questions to the user, deletions and the resume position. The
 * last part sets up a responder manager from handler values and checks the options that optionsOf
 * derives from them.
 */
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"

namespace zyrdtr_file_validation_test {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::responder::ZyrdtrDestinationKind;
using _zyr::driver::transfer::responder::ZyrdtrFileValidation;
using Options = ZyrdtrFileValidation::Options;
using validationtest::FakeOffer;
using validationtest::FakeSite;

// One offer judged in both phases: the options, the offer and its
// destination, the pre-confirm answer, the confirm answer (none: the file is
// settled in pre-confirm) and how often it was queued for a destination
// digest.
struct Case {
    const char* name;
    std::function<void(Options&)> options;
    std::function<void(FakeOffer&)> offer;
    // Without a value nothing is put on the fake disk, so the offer meets no destination.
    std::optional<ZyrdtrDestinationKind> destination;
    uint16_t preConfirm;
    std::optional<uint16_t> confirm;
    // Rows that leave this out also check that no digest was queued.
    int digestsQueued = 0;
    // With the peer's digest, the destination's is equal.
    bool digestsEqual = true;
};

void none(Options&) {}
void plain(FakeOffer&) {}
// Returns a complete Options. Like the real derivation for the copy mode, it turns on syncMode for
// SYNC, so a row cannot set one without the other.
Options mode(ZyrdtCopyMode copyMode) {
    Options o;
    o.copyMode = copyMode;
    o.syncMode = copyMode == ZyrdtCopyMode::SYNC;
    o.properCopyAndSync = true;
    return o;
}
// The returned function replaces the whole Options, including what the test set before; mode
// therefore sets properCopyAndSync itself.
std::function<void(Options&)> copyMode(ZyrdtCopyMode m) {
    return [m](Options& o) { o = mode(m); };
}
// Sync-ex with the given include and exclude switches.
std::function<void(Options&)> syncEx(std::function<void(Options&)> rules) {
    // Unlike copyMode, this changes the given options in place. The rules run last, so a row could
    // still override the two switches set here, and they are captured by value because the
    // returned function outlives the call.
    return [rules](Options& o) {
        o.syncEx = true;
        o.properCopyAndSync = true;
        rules(o);
    };
}

// GoogleTest finds this overload through the namespace of Case and shows the row's name in its
// messages; otherwise it would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CaseTest : public ::testing::TestWithParam<Case> {};

// Both phases use the same validation, offer and site, so whatever pre-confirm records on them is
// there for the confirm phase.
TEST_P(CaseTest, AnswersBothPhases) {
    const Case& c = GetParam();
    Options options;
    options.properCopyAndSync = true;
    // The row's function runs after the default, so a row can switch properCopyAndSync off again,
    // as one of the conflict rows does.
    c.options(options);
    FakeOffer file;
    c.offer(file);
    FakeSite site;
    // The destination is stored under the offer's path, so this has to come after c.offer, which
    // may change the offer.
    if (c.destination) site.disk[file.path] = *c.destination;
    ZyrdtrFileValidation validation(options, site);

    EXPECT_EQ(validation.validateFile(file, true), c.preConfirm) << c.name;
    if (c.confirm) {
        // The sending side answers a digest request with its own digest.
        file.digest = file.digestRequested;
        // The destination's digest also exists only when pre-confirm asked for it. Rows without a
        // digest request therefore reach the confirm phase with neither digest.
        file.digestCalculated = file.digestRequested;
        file.digestsEqual = c.digestsEqual;
        // One row field drives both comparisons: the digest of a whole file and that of the first
        // part in a resume with integrity check.
        file.prefixEqual = c.digestsEqual;
        EXPECT_EQ(validation.validateFile(file, false), *c.confirm) << c.name;
    }
    // Counted after both phases, so a digest queued a second time during confirm would fail the
    // row.
    EXPECT_EQ(site.digestsQueued, c.digestsQueued) << c.name;
}

// After the destination come the pre-confirm answer, the confirm answer, the number of queued
// digests and whether the digests are equal. So 0x2001, 0x2C02, 1 reads: one digest is queued, and
// the confirm phase then skips the file because the digests match; with false at the end it is
// accepted with 0. The size limit is inclusive: an offer of 5000 bytes is refused at 4999 and
// passes at 5000.
const Case kCopyModes[] = {
    {"allcopy takes an identical file", copyMode(ZyrdtCopyMode::ALLCOPY), plain, validationtest::regularFile(), 0, 0},
    {"update without a source time", copyMode(ZyrdtCopyMode::UPDATE), [](FakeOffer& f) { f.copyIfChanged = false; },
     validationtest::regularFile(), 0xAFFD, std::nullopt},
    {"update, destination not older", copyMode(ZyrdtCopyMode::UPDATE), [](FakeOffer& f) { f.otherSize(); },
     validationtest::regularFile(), 0x2C01, std::nullopt},
    {"update, source newer", copyMode(ZyrdtCopyMode::UPDATE), [](FakeOffer& f) { f.sourceNewer(); },
     validationtest::regularFile(), 0, 0},
    {"update, no destination", copyMode(ZyrdtCopyMode::UPDATE), [](FakeOffer& f) { f.newer = true; }, std::nullopt, 0,
     0},
    {"diff without a source time", copyMode(ZyrdtCopyMode::DIFF), [](FakeOffer& f) { f.copyIfChanged = false; },
     std::nullopt, 0xAFFD, std::nullopt},
    {"diff, same time and size", copyMode(ZyrdtCopyMode::DIFF), plain, validationtest::regularFile(), 0x2C02,
     std::nullopt},
    {"diff, destination newer, other size", copyMode(ZyrdtCopyMode::DIFF),
     [](FakeOffer& f) { f.sourceOlder().otherSize(); }, validationtest::regularFile(), 0, 0},
    {"diff_strict, same time and size, equal digests", copyMode(ZyrdtCopyMode::DIFF_STRICT), plain,
     validationtest::regularFile(), 0x2001, 0x2C02, 1},
    {"diff_strict, same time and size, other digests", copyMode(ZyrdtCopyMode::DIFF_STRICT), plain,
     validationtest::regularFile(), 0x2001, 0, 1, false},
    {"diff_strict, other size takes no digests", copyMode(ZyrdtCopyMode::DIFF_STRICT),
     [](FakeOffer& f) { f.otherSize(); }, validationtest::regularFile(), 0, 0},
    {"sync mode, identical file", copyMode(ZyrdtCopyMode::SYNC), plain, validationtest::regularFile(), 0, 0},
    {"maximum size", [](Options& o) { o.maximumFileSize = 4999; }, plain, std::nullopt, 0xAFFF, std::nullopt},
    {"maximum size met", [](Options& o) { o.maximumFileSize = 5000; }, plain, std::nullopt, 0, 0},
    {"abort reason of the request", none, [](FakeOffer& f) { f.abortReason = 0x9006; }, std::nullopt, 0x9006,
     std::nullopt},
    {"device without the devices option", none, [](FakeOffer& f) { f.device = true; }, std::nullopt, 0x2FFF,
     std::nullopt},
    {"special with the specials option", [](Options& o) { o.specials = true; }, [](FakeOffer& f) { f.special = true; },
     std::nullopt, 0, 0},
};
// GoogleTest numbers the tests by their position in the table, so a row inserted in the middle
// renames the tests after it. The prefix keeps the tables apart, since they share CaseTest.
INSTANTIATE_TEST_SUITE_P(CopyModes, CaseTest, ::testing::ValuesIn(kCopyModes));

// Here the kind of the destination clashes with the kind of the offer. Outside sync the answer
// depends on the direction of the clash: 0xA011 for a directory over a file, 0xA010 for a file
// over a directory. Sync mode accepts the first of these, and so do options without
// properCopyAndSync. A link offered over a regular file is no clash and replaces it.
const Case kConflicts[] = {
    {"directory offer over a file outside sync", none, [](FakeOffer& f) { f.enter = f.directory = true; },
     validationtest::regularFile(), 0xA011, std::nullopt},
    {"directory offer over a file in sync mode", copyMode(ZyrdtCopyMode::SYNC),
     [](FakeOffer& f) { f.enter = f.directory = true; }, validationtest::regularFile(), 0, 0},
    {"keep-dirlinks keeps a link to a directory", syncEx([](Options& o) { o.keepDirlinks = true; }),
     [](FakeOffer& f) { f.enter = f.directory = true; }, validationtest::linkToDirectory(), 0, 0},
    {"without the proper rules a directory enter is taken", [](Options& o) { o.properCopyAndSync = false; },
     [](FakeOffer& f) { f.enter = f.directory = true; }, validationtest::regularFile(), 0, 0},
    {"file over a directory outside sync", none, plain, validationtest::directory(), 0xA010, std::nullopt},
    {"file over a dangling link", none, plain, validationtest::danglingLink(), 0xA019, std::nullopt},
    {"link over a file is replaced", none, [](FakeOffer& f) { f.link = true; }, validationtest::regularFile(), 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Conflicts, CaseTest, ::testing::ValuesIn(kConflicts));

// Exclusions win over includes: a newer source that is both included and excluded gets 0x2C06.
// Time rules settle a file before any digest: with size ident, checksum and newer together, a
// newer source is taken and an older one skipped, both without a queued digest. With a checksum,
// identical time and size lead to a digest instead of 0x2C08, provided that some include applies.
// Switches that leave no usable include, such as andIncludes with modified rules alone, get
// 0xFFFE.
const Case kSyncEx[] = {
    {"no destination", syncEx(none), plain, std::nullopt, 0, 0},
    {"no destination, ignore new", syncEx([](Options& o) { o.ignoreNew = true; }), plain, std::nullopt, 0x2C09,
     std::nullopt},
    {"existing destination, ignore existing", syncEx([](Options& o) { o.ignoreExisting = true; }), plain,
     validationtest::regularFile(), 0x2C0A, std::nullopt},
    {"size ident with checksum, equal", syncEx([](Options& o) { o.includeSizeIdent = o.useChecksum = true; }), plain,
     validationtest::regularFile(), 0x2001, 0x2C02, 1},
    {"size ident with checksum, different", syncEx([](Options& o) { o.includeSizeIdent = o.useChecksum = true; }),
     plain, validationtest::regularFile(), 0x2001, 0, 1, false},
    {"size ident, checksum and newer, source newer",
     syncEx([](Options& o) { o.includeSizeIdent = o.useChecksum = o.includeModifiedNewer = true; }),
     [](FakeOffer& f) { f.sourceNewer(); }, validationtest::regularFile(), 0, 0},
    {"size ident, checksum and newer, source older",
     syncEx([](Options& o) { o.includeSizeIdent = o.useChecksum = o.includeModifiedNewer = true; }),
     [](FakeOffer& f) { f.sourceOlder(); }, validationtest::regularFile(), 0x2C01, std::nullopt},
    {"newer alone, source older", syncEx([](Options& o) { o.includeModifiedNewer = true; }),
     [](FakeOffer& f) { f.sourceOlder(); }, validationtest::regularFile(), 0x2C01, std::nullopt},
    {"size different alone, equal sizes", syncEx([](Options& o) { o.includeSizeDifferent = true; }), plain,
     validationtest::regularFile(), 0x2C02, std::nullopt},
    {"and-includes with modified rules only", syncEx([](Options& o) { o.andIncludes = o.includeModifiedIdent = true; }),
     plain, validationtest::regularFile(), 0xFFFE, std::nullopt},
    {"identical time and size excluded, checksum decides",
     syncEx([](Options& o) { o.excludeModifiedIdentAndSizeIdent = o.includeModifiedIdent = o.useChecksum = true; }),
     plain, validationtest::regularFile(), 0x2001, 0x2C02, 1},
    {"identical time and size excluded",
     syncEx([](Options& o) { o.excludeModifiedIdentAndSizeIdent = o.includeModifiedIdent = true; }), plain,
     validationtest::regularFile(), 0x2C08, std::nullopt},
    {"identical time and size, checksum, no include",
     syncEx([](Options& o) { o.excludeModifiedIdentAndSizeIdent = o.useChecksum = true; }), plain,
     validationtest::regularFile(), 0xFFFE, std::nullopt},
    {"exclude newer", syncEx([](Options& o) { o.excludeModifiedNewer = o.includeModifiedNewer = true; }),
     [](FakeOffer& f) { f.sourceNewer(); }, validationtest::regularFile(), 0x2C06, std::nullopt},
    {"exclude older and size different",
     syncEx([](Options& o) { o.excludeModifiedOlderAndSizeDifferent = o.includeSizeDifferent = true; }),
     [](FakeOffer& f) { f.sourceOlder().otherSize(); }, validationtest::regularFile(), 0x2C0F, std::nullopt},
    {"size rule over a directory destination cannot be evaluated",
     syncEx([](Options& o) { o.rsyncCompatible = o.includeSizeIdent = true; }), plain, validationtest::directory(),
     0x2C0B, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(SyncEx, CaseTest, ::testing::ValuesIn(kSyncEx));

// Switches resuming on; the flag decides whether the existing first part must first be compared by
// digest.
std::function<void(Options&)> resuming(bool integrity) {
    return [integrity](Options& o) { o.resuming = true, o.integrityCheckOnResume = integrity; };
}
// Resuming needs both sides: the option here and this request in the offer.
void resumeAsked(FakeOffer& f) {
    f.resumeRequested = true;
}

// Keeps regularFile and the length as they would be for the link's target, so that the symlink
// flag is all that can stop the resume.
ZyrdtrDestinationKind linkToRegularFile(uint64_t length) {
    ZyrdtrDestinationKind k = validationtest::regularFile(length);
    k.symlink = true;
    return k;
}

// The offer has 5000 bytes. A regular destination of 1000 bytes is a usable first part, so
// pre-confirm answers 0x2003 and confirm 0x2401. With the integrity check pre-confirm answers
// 0x2004 and queues a digest; if the first part differs, confirm answers 0 and the file is sent
// from the start. Lengths 0 and 6000 lie outside the usable range and give 0 in both phases.
const Case kResume[] = {
    {"resume 1000 of 5000", resuming(false), resumeAsked, validationtest::regularFile(1000), 0x2003, 0x2401},
    {"resume with integrity, equal first part", resuming(true), resumeAsked, validationtest::regularFile(1000), 0x2004,
     0x2401, 1},
    {"resume with integrity, other first part", resuming(true), resumeAsked, validationtest::regularFile(1000), 0x2004,
     0, 1, false},
    {"empty destination never resumes", resuming(false), resumeAsked, validationtest::regularFile(0), 0, 0},
    {"missing destination never resumes", resuming(false), resumeAsked, std::nullopt, 0, 0},
    // A destination longer than the source holds no first part of it: the
    // file is sent whole, its first part compared by digests or not.
    {"destination longer than the source", resuming(false), resumeAsked, validationtest::regularFile(6000), 0, 0},
    {"destination longer than the source, integrity checked", resuming(true), resumeAsked,
     validationtest::regularFile(6000), 0, 0},
    {"atomic-like saving without partial files", [](Options& o) { o.resuming = o.atomicLikeSaving = true; },
     resumeAsked, validationtest::regularFile(1000), 0, 0},
    // A link is replaced, never continued: what it names says nothing of
    // the destination, and its length is not answered to the peer.
    {"a link to a regular file never resumes", resuming(false), resumeAsked, linkToRegularFile(1000), 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Resume, CaseTest, ::testing::ValuesIn(kResume));

// Under atomic-like saving a file resumes from what the partial directory
// kept; keep on abort without one never continues the destination, which
// may be a good file of its own.
TEST(ZyrdtrFileValidation, AtomicLikeSavingResumesOnlyFromThePartialDirectory) {
    for (const bool partialDirectory : {true, false}) {
        Options options;
        options.resuming = options.atomicLikeSaving = true;
        options.atomicLikeSavingKeepOnPartialDirectory = partialDirectory;
        // Exactly one of the two keep options is on in each round, so the result shows which of
        // them permits the resume.
        options.atomicLikeSavingKeepOnAbort = !partialDirectory;
        FakeSite site;
        FakeOffer file;
        file.resumeRequested = true;
        file.partialDirFile = partialDirectory;
        // The two lengths differ on purpose: a resume position of 1000 proves that the partial
        // file was used, while 3000 would mean the destination itself.
        site.disk[file.path] = validationtest::regularFile(3000);
        if (partialDirectory) site.partialDirFile = validationtest::regularFile(1000);
        ZyrdtrFileValidation validation(options, site);
        EXPECT_EQ(validation.validateFile(file, true), partialDirectory ? 0x2003 : 0) << partialDirectory;
        EXPECT_EQ(file.resumePosition, partialDirectory ? 1000u : 0u) << partialDirectory;
    }
}

// A partial file another transfer is writing now is no first part of this
// one's: the file is sent whole.
TEST(ZyrdtrFileValidation, APartialFileAnotherTransferWritesIsNeverContinued) {
    for (const bool inUse : {false, true}) {
        Options options;
        options.resuming = options.atomicLikeSaving = options.atomicLikeSavingKeepOnPartialDirectory = true;
        FakeSite site;
        FakeOffer file;
        file.resumeRequested = file.partialDirFile = true;
        site.partialDirFile = validationtest::regularFile(1000);
        // The one difference between the two rounds, so a changed answer can come from nothing
        // else.
        site.partialDirFile->inUse = inUse;
        ZyrdtrFileValidation validation(options, site);
        EXPECT_EQ(validation.validateFile(file, true), inUse ? 0 : 0x2003) << inUse;
        EXPECT_EQ(file.resumePosition, inUse ? 0u : 1000u) << inUse;
    }
}

// The position is written to the offer in pre-confirm and may be taken back in confirm, so it is
// checked after both phases.
TEST(ZyrdtrFileValidation, ResumePositionFollowsTheAnswer) {
    for (const bool equal : {true, false}) {
        Options options;
        options.resuming = options.integrityCheckOnResume = true;
        FakeSite site;
        FakeOffer file;
        file.resumeRequested = true;
        site.disk[file.path] = validationtest::regularFile(1000);
        ZyrdtrFileValidation validation(options, site);
        // An ASSERT, because the rest of the test makes sense only if the first part is really
        // waiting for its digest.
        ASSERT_EQ(validation.validateFile(file, true), 0x2004);
        EXPECT_EQ(file.resumePosition, 1000u);
        file.prefixEqual = equal;
        // The answer itself is covered by the resume table; what matters here is the effect on the
        // offer.
        validation.validateFile(file, false);
        // Unequal first parts reset the position to 0, so the file is written from its beginning
        // and not behind the old 1000 bytes.
        EXPECT_EQ(file.resumePosition, equal ? 1000u : 0u) << equal;
    }
}

// Checks how the recorded result of an earlier run steers a new one. OK, in either letter case,
// settles the file with 0x0001. ST turns on the resume request by itself, which leads to 0x2003,
// but not under atomic-like saving. NG and an unknown text have no effect, and the file is sent
// whole.
TEST(ZyrdtrFileValidation, ResultRecordsOfAnEarlierRun) {
    struct Row {
        const char* result;
        bool atomicLikeSaving;
        uint16_t answer;
        bool resumeRequested;
    };
    for (const Row& row : {Row{"OK", false, 0x0001, false}, Row{"ok", false, 0x0001, false}, Row{"NG", false, 0, false},
                           Row{"ST", false, 0x2003, true}, Row{"ST", true, 0, false}, Row{"??", false, 0, false}}) {
        Options options;
        options.resuming = true;
        options.atomicLikeSaving = row.atomicLikeSaving;
        FakeSite site;
        site.outputResult = row.result;
        site.disk["/d/f"] = validationtest::regularFile(1000);
        // The offer does not ask for a resume, so a request found afterwards was set by the
        // judgement.
        FakeOffer file;
        ZyrdtrFileValidation validation(options, site);
        EXPECT_EQ(validation.validateFile(file, true), row.answer) << row.result;
        EXPECT_EQ(file.resumeRequested, row.resumeRequested) << row.result;
    }
}

TEST(ZyrdtrFileValidation, DocumentRootsRefuse) {
    // The kind of refusal selects the answer. There is no destination on the fake disk, so neither
    // a conflict nor a copy rule can produce these codes.
    for (const uint8_t refusal : {1, 2}) {
        FakeSite site;
        site.refusal = refusal;
        FakeOffer file;
        Options options;
        EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, true), refusal == 1 ? 0xAFFE : 0xA003);
    }
}

TEST(ZyrdtrFileValidation, OverwriteQuestion) {
    Options options;
    options.confirmOverwrite = true;
    FakeSite site;
    // The overwrite question concerns an existing destination, so one has to be present.
    site.disk["/d/f"] = validationtest::regularFile();
    FakeOffer file;
    // Without a local user the sending side asks its own.
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, true), 0x2002);
    EXPECT_EQ(site.overwriteQuestions, 0);

    // With a local user the question is asked here instead of being handed to the sending side: a
    // no gives 0x2C04, a yes lets the file through.
    options.availableForInteraction = true;
    site.overwriteAnswer = false;
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, true), 0x2C04);
    site.overwriteAnswer = true;
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, true), 0);
    EXPECT_EQ(site.overwriteQuestions, 2);
    // Each question is bracketed by a pause and its end, also when the answer is no. Two questions
    // give four entries; the first call, which asked nobody here, added none.
    EXPECT_EQ(site.pauses, (std::vector<bool>{true, false, true, false}));
    // The confirm phase does not ask again.
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, false), 0);
    // The confirm call used a new validation object, so it is the phase that keeps the question
    // from coming up again, not something remembered by the object.
    EXPECT_EQ(site.overwriteQuestions, 2);
}

// Builds an offer whose path matches its specifier: offer("a/b", true) enters the directory
// /d/a/b. Entering and leaving both imply a directory; with neither flag it is a plain file.
FakeOffer offer(const std::string& specifier, bool enter = false, bool exit = false) {
    FakeOffer f;
    f.specifier = specifier;
    f.path = "/d/" + specifier;
    f.enter = enter, f.exit = exit, f.directory = enter || exit;
    return f;
}

TEST(ZyrdtrFileValidation, RefusedDirectoryLeavesOutItsSubtree) {
    Options options;
    options.confirmFFEnabled = true;
    FakeSite site;
    // One validation serves the whole sequence, because it has to remember the refused directory
    // between the calls.
    ZyrdtrFileValidation validation(options, site);
    site.filterAnswer = false;
    FakeOffer enter = offer("a", true);
    EXPECT_EQ(validation.validateFile(enter, true), 0x2FFF);
    // The site would now agree to everything, so the refusals that follow come from the remembered
    // directory and not from a new answer.
    site.filterAnswer = true;
    // The offers arrive in walking order. Leaving a/b must not end the refused subtree; it lasts
    // up to and including the exit of a itself.
    for (FakeOffer inside : {offer("a/b", true), offer("a/b/f"), offer("a/b", false, true), offer("a", false, true)})
        EXPECT_EQ(validation.validateFile(inside, true), 0x2FFF) << inside.specifier;
    FakeOffer after = offer("g");
    EXPECT_EQ(validation.validateFile(after, true), 0);
    // Only the refused directory and the file after its subtree were asked.
    EXPECT_EQ(site.filterQuestions, (std::vector<std::string>{"a", "g"}));
    // Two questions were put to the user, each with its own pause and resumption; the four offers
    // inside the subtree caused none.
    EXPECT_EQ(site.pauses, (std::vector<bool>{true, false, true, false}));
}

TEST(ZyrdtrFileValidation, DeleteExcludedRemovesTheDirectoryAtItsExit) {
    Options options;
    options.filterListEmpty = false;
    // Sets the rsync-compatible sync-ex mode in which an excluded name is not just left out of the
    // transfer but also deleted at the destination.
    options.deleteExcluded = options.rsyncCompatible = options.syncEx = true;
    FakeSite site;
    site.excluded = {"x", "y"};
    site.disk["/d/x"] = validationtest::directory();
    site.disk["/d/x/f"] = validationtest::regularFile();
    // The listing is what makes /d/x a directory that is not empty; the disk entry for the file
    // alone does not link it to its parent.
    site.directoryEntries["/d/x"] = {"f"};
    site.disk["/d/y"] = validationtest::regularFile();
    ZyrdtrFileValidation validation(options, site);

    FakeOffer enter = offer("x", true);
    EXPECT_EQ(validation.validateFile(enter, true), 0x2FFF);
    // Entering the excluded directory deletes nothing yet; the deletion is tried when the
    // directory is left.
    EXPECT_TRUE(site.removed.empty());
    FakeOffer exit = offer("x", false, true);
    EXPECT_EQ(validation.validateFile(exit, true), 0x2FFF);
    // Without the force option a directory that is not empty stays.
    EXPECT_TRUE(site.removed.empty());
    EXPECT_EQ(exit.deletingReason, 0xA018);

    options.forceDeleteDir = true;
    // The changed options go into a new validation, which also starts without any state from the
    // first walk.
    ZyrdtrFileValidation forced(options, site);
    // New offers are needed because the first exit already carries a deletingReason from the
    // failed attempt.
    enter = offer("x", true);
    exit = offer("x", false, true);
    forced.validateFile(enter, true);
    EXPECT_EQ(forced.validateFile(exit, true), 0x2FFF);
    // Contents are removed before their directory, since a directory can only be removed once it
    // is empty.
    EXPECT_EQ(site.removed, (std::vector<std::string>{"/d/x/f", "/d/x"}));
    EXPECT_EQ(exit.deletingReason, 0x2C0C);

    FakeOffer file = offer("y");
    EXPECT_EQ(forced.validateFile(file, true), 0x2FFF);
    // A file has no exit, so it is deleted while its single offer is judged.
    EXPECT_EQ(site.removed.back(), "/d/y");
    // One notice is given for each excluded offer and none for the entries below it: the failed
    // try on x, the forced one on x and the file y. The removal of /d/x/f therefore does not show
    // up here.
    EXPECT_EQ(site.deletingNotices, (std::vector<uint16_t>{0xA018, 0x2C0C, 0x2C0C}));
}

TEST(ZyrdtrFileValidation, ConflictingDestinationIsDeletedBeforeTheAnswer) {
    // A file offered over a directory in sync mode: the directory goes, and
    // the answer carries the deletion.
    Options options = mode(ZyrdtCopyMode::SYNC);
    FakeSite site;
    // The directory has no listed entries, so it can be removed without the force option.
    site.disk["/d/f"] = validationtest::directory();
    FakeOffer file;
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(file, true), 0);
    EXPECT_EQ(site.removed, (std::vector<std::string>{"/d/f"}));
    // The answer stays 0 because the file is still wanted; the deletion is reported separately
    // through the offer and through a notice of the site.
    EXPECT_EQ(file.deletingReason, 0x2FFC);
    EXPECT_EQ(site.deletedOnSyncNotices, (std::vector<std::string>{"/d/f"}));

    // A deletion that fails is the answer.
    site.disk["/d/f"] = validationtest::directory();
    // A failed removal leaves the directory in the way of the file, so the code for the failure
    // becomes both the answer and the deletingReason.
    site.removeFails = true;
    FakeOffer again;
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(again, true), 0xA00C);
    EXPECT_EQ(again.deletingReason, 0xA00C);
    // Refused by the document roots for deleting: no deletion notice.
    site.refusal = 1;
    // Limits the refusal to a single type of access, so the offer passes the earlier checks and is
    // stopped at the deletion.
    site.refusedAccessType = 4;
    FakeOffer refused;
    // removeFails is still set, yet the answer is 0xAFFE and not 0xA00C: the document roots are
    // asked before the removal is tried.
    EXPECT_EQ(ZyrdtrFileValidation(options, site).validateFile(refused, true), 0xAFFE);
    EXPECT_EQ(refused.deletingReason, 0);
}

}  // namespace zyrdtr_file_validation_test

namespace zyrdtr_file_validation_test {

using Values = zyrdttest::FakeTransferHandler::Values;

struct OptionsRow {
    const char* name;
    std::function<void(Values&)> set;
    // Judges several options at once; a failing row is therefore identified by its name and not by
    // the option that was wrong.
    std::function<bool(const Options&)> expect;
};
void PrintTo(const OptionsRow& row, std::ostream* os) {
    *os << row.name;
}

class OptionsOfManager : public transfertest::ResponderManagerRig, public ::testing::WithParamInterface<OptionsRow> {};

TEST_P(OptionsOfManager, FollowTheManagersRules) {
    // The values are set before setUpManager, so the manager is set up with the row's values
    // already in place.
    GetParam().set(v);
    setUpManager();
    EXPECT_TRUE(GetParam().expect(ZyrdtrFileValidation::optionsOf(manager))) << GetParam().name;
}

// Sync mode can come from the copy mode or the overwrite mode, and the source matters: the copy
// mode keeps the overwrite question, the overwrite mode drops it. Some options depend on others:
// the integrity check is off unless resuming is on, and in-place implies a resume only together
// with both isSyncEx and isSyncExRsyncCompatible.
const OptionsRow kOptionRows[] = {
    {"sync copy mode", [](Values& v) { v.getCopyModeEnum = ZyrdtCopyMode::SYNC; },
     [](const Options& o) { return o.syncMode && o.confirmOverwrite; }},
    {"sync overwrite mode",
     [](Values& v) { v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::SYNC; },
     [](const Options& o) { return o.syncMode && !o.confirmOverwrite; }},
    {"sync-ex drops sync mode and the overwrite question",
     [](Values& v) {
         // Both modes are requested here to show which one wins: sync-ex stays, while syncMode and
         // the overwrite question, which the copy mode alone would bring, are off.
         v.isSyncEx = true;
         v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
     },
     [](const Options& o) { return o.syncEx && !o.syncMode && !o.confirmOverwrite; }},
    {"either identical time and size exclusion", [](Values& v) { v.isSyncExExcludeModifiedSizeIdent = true; },
     [](const Options& o) { return o.excludeModifiedIdentAndSizeIdent; }},
    {"integrity check only while resuming", [](Values& v) { v.getIntegrityCheckOnResume = true; },
     [](const Options& o) { return !o.integrityCheckOnResume; }},
    {"in-place implies resuming", [](Values& v) { v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExInplace = true; },
     [](const Options& o) { return o.rsyncResumeImplied; }},
    {"in-place outside the synchronisation mode implies no resume",
     [](Values& v) { v.isSyncExRsyncCompatible = v.isSyncExInplace = true; },
     [](const Options& o) { return !o.rsyncResumeImplied; }},
};
INSTANTIATE_TEST_SUITE_P(Rows, OptionsOfManager, ::testing::ValuesIn(kOptionRows));

}  // namespace zyrdtr_file_validation_test
