/*
 * Checks what the overwrite and file filter questions tell a local user about the two files
 * concerned, and that the user's answer comes back as the result. Each test sets a recording
 * handler on the manager, makes a record of the announced file and passes it with what was found
 * at the destination. The handler copies the event's values into its fields and gives a fixed
 * answer, so a test can compare both afterwards. The manager has to be set up before the handler
 * is given to it.
 */
#include "engine/transfer/responder/offers/ZyrdtrFileQuestions.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"
#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/transfer/tests/TransferTestFile.h"

namespace zyrdtr_file_questions_test {

namespace ia = _zyr::driver::transfer::interaction;
using _zyr::driver::VuriException;
using _zyr::driver::transfer::ZyrdtFileRef;
using _zyr::driver::transfer::responder::ZyrdtrDestinationEntries;
using _zyr::driver::transfer::responder::ZyrdtrFileQuestions;

// The destination file is dated to this second and the announced one a minute later, so mixing up
// the two times would show.
constexpr int64_t T = 1700000000;

class Overwrites : public ia::ZyrdtOverwriteConfirmationEventHandler {
public:
    std::string sourcePath, destinationPath;
    // No real size is negative, so a size still at -1 shows that the handler was never asked.
    int64_t sourceSize = -1, destinationSize = -1;
    struct tm sourceTime {
    }, destinationTime{};

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ia::ZyrdtOverwriteConfirmationEvent& e) override {
        sourcePath = e.getSourcePath(), destinationPath = e.getDestinationPath();
        sourceSize = e.getSourceSize(), destinationSize = e.getDestinationSize();
        e.querySourceDataAndTimeModified(&sourceTime);
        e.queryDestinationDataAndTimeModified(&destinationTime);
        return ia::ZyrdtOverwriteConfirmationEventResponse::createInstance(false, false);
    }
};

// Keeps the information bits of both sides and answers true, which the tests expect back from
// requestConfirmFF.
class Filters : public ia::VuriTransferFileFilterEventHandler {
public:
    uint32_t sourceInfo = 0, destinationInfo = 0;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ia::VuriTransferFileFilterEvent& e) override {
        sourceInfo = e.getSourceInfo(), destinationInfo = e.getDestinationInfo();
        return ia::VuriTransferFileFilterEventResponse::createInstance(true);
    }
};

class Questions : public transfertest::ResponderManagerRig {
protected:
    // A record of the destination path name below the destination, as the
    // sending side announced it: 10 bytes, modified at T + 60.
    ZyrdtFileRef record(const std::string& name) {
        ZyrdtFileRef f(
            new transfertest::TestFile(name, _zyr::_rt::ZyrFile(tmp.file(name)), 4, 2, false, false, false, false),
            false);
        // These announced values, not the entry on disk, are what the source side of a question
        // must show: the bare name and 10 bytes, even where the file on disk holds 3.
        f->setCounterFileStat(name, 10, T + 60);
        return f;
    }
    static int year(const struct tm& t) { return t.tm_year + 1900; }
};

TEST_F(Questions, OverwriteTellsBothFiles) {
    setUpManager();
    Overwrites handler;
    manager.setOverwriteConfirmationEventHandler(&handler);
    tmp.write("x", "abc");
    const struct timeval times[2] = {{T, 0}, {T, 0}};
    ASSERT_EQ(::utimes(tmp.file("x").c_str(), times), 0);
    ZyrdtFileRef file = record("x");
    const ZyrdtrDestinationEntries entries(tmp.path());

    EXPECT_FALSE(ZyrdtrFileQuestions::requestConfirmUI(manager, *file, entries.inspect(tmp.file("x"))));
    EXPECT_EQ(handler.sourcePath, "x");
    EXPECT_EQ(handler.sourceSize, 10);
    EXPECT_EQ(handler.destinationPath, tmp.file("x"));
    EXPECT_EQ(handler.destinationSize, 3);
    // The expected time is broken down in local time too, so the comparison holds in whatever time
    // zone the test runs.
    struct tm expected {};
    const time_t when = T;
    localtime_r(&when, &expected);
    EXPECT_EQ(handler.destinationTime.tm_min, expected.tm_min);
    EXPECT_EQ(year(handler.destinationTime), year(expected));
    // The announced time is one minute later; adding 60 before the remainder keeps this true
    // across an hour's end: minute 13 to 14 gives 61 % 60 = 1, and 59 to 0 gives 1 % 60 = 1.
    EXPECT_EQ((handler.sourceTime.tm_min - expected.tm_min + 60) % 60, 1);
}

TEST_F(Questions, AMissingDestinationFailsTheQuestion) {
    setUpManager();
    Overwrites handler;
    manager.setOverwriteConfirmationEventHandler(&handler);
    ZyrdtFileRef file = record("gone");
    // An empty look stands for a destination that is not there: the call throws before the handler
    // is reached.
    EXPECT_THROW(ZyrdtrFileQuestions::requestConfirmUI(manager, *file, {}), VuriException);
    EXPECT_EQ(handler.sourceSize, -1);
}

TEST_F(Questions, FileFilterTellsWhatALinkCountsAs) {
    setUpManager();
    Filters handler;
    manager.setFileFilterEventHandler(&handler);
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(tmp.file("d").c_str(), tmp.file("l").c_str()), 0);
    const ZyrdtrDestinationEntries entries(tmp.path());
    validationtest::FakeOffer offer;
    ZyrdtFileRef link = record("l");
    EXPECT_TRUE(ZyrdtrFileQuestions::requestConfirmFF(manager, *link, offer, entries.inspect(tmp.file("l"))));
    EXPECT_EQ(handler.sourceInfo,
              ia::VuriTransferFileFilterEvent::INFO_EXISTS_ | ia::VuriTransferFileFilterEvent::INFO_REGULAR_FILE_);
    // Without following links a link to a directory is a link.
    EXPECT_EQ(handler.destinationInfo,
              ia::VuriTransferFileFilterEvent::INFO_EXISTS_ | ia::VuriTransferFileFilterEvent::INFO_SYMLINK_);
    // Unlike the overwrite question, the filter question is still asked without a destination. The
    // bits left by the link above are replaced by 0, which shows that the handler ran again.
    ZyrdtFileRef missing = record("none");
    EXPECT_TRUE(ZyrdtrFileQuestions::requestConfirmFF(manager, *missing, offer, {}));
    EXPECT_EQ(handler.destinationInfo, 0u);
}

}  // namespace zyrdtr_file_questions_test
