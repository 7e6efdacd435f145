// The owning side's requester of a file operation (a remove's, a rename's
// or a link's) waits for room in the queue its request goes to: a report
// that finds the notify queue full waits on that queue, not on the confirm
// queue (which, with room, would not wait at all and the step would spin).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/driver/VuriFileStepCalls.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/halves/VuriFileOperationRequester.h"
#include "engine/operations/halves/VuriOwningSideAnswers.h"
#include "engine/operations/queues/VuriWorkQueue.h"

namespace vuri_file_operation_requester_test {

using _zyr::driver::VuriFileOperationManager;

struct File {
    uint32_t sequence = 1;
    uint16_t abortReason = 0;
    uint8_t state = 0;
    uint32_t getSequence() const { return sequence; }
};

// Refuses the first offers of each kind as a full queue does and notes
// which queue each wait was for.
struct Adapter {
    int confirmRefusals = 0;
    int notifyRefusals = 0;
    std::vector<std::string> waits;
    bool requestFileToConfirm(const File&, uint16_t) { return confirmRefusals-- <= 0; }
    bool requestFileToNotify(const File&, uint16_t) { return notifyRefusals-- <= 0; }
    void waitForRequestFileToConfirm(uint32_t) { waits.push_back("confirm"); }
    void waitForRequestFileToNotify(uint32_t) { waits.push_back("notify"); }
    bool hasBufferedFileRequests() const { return false; }
    void flushFileRequests() {}
};

struct Manager : VuriFileOperationManager,
                 _zyr::driver::VuriOwningSideAnswers,
                 _zyr::driver::VuriFileStepCalls<Manager, File> {
    Manager() : VuriFileOperationManager("test"), VuriOwningSideAnswers(signal()) {}
    Adapter& adapter() { return _adapter; }
    _zyr::driver::VuriWorkQueue<File>& waiting() { return _waiting; }
    _zyr::driver::VuriWorkQueue<File>& accepted() { return _accepted; }
    _zyr::driver::VuriWorkQueue<File>& performed() { return _performed; }
    File* queryFile(uint32_t) { return nullptr; }
    void notifyFileState(File* file, uint8_t state) { file->state = state; }
    void finishFile(File* file, uint8_t state, uint16_t) { file->state = state; }

    Adapter _adapter;
    _zyr::driver::VuriWorkQueue<File> _waiting{signal()};
    _zyr::driver::VuriWorkQueue<File> _accepted{signal()};
    _zyr::driver::VuriWorkQueue<File> _performed{signal()};

protected:
    void _listenBegin() override {}
    void _listenCompleted() override {}
    void _listenFailed(uint16_t) override {}
};

struct Ops {
    using Manager = vuri_file_operation_requester_test::Manager;
    using File = vuri_file_operation_requester_test::File;
    static constexpr const char* CLAZZ_ = "vuri_file_operation_requester_test::Requester";
    static constexpr uint8_t MODULE_ = 2;
    static bool abortsOn(uint16_t, bool) { return false; }
};

struct Requester : _zyr::driver::VuriFileOperationRequester<Ops> {
    using VuriFileOperationRequester::VuriFileOperationRequester;
    uint8_t step() { return _step(); }
};

TEST(VuriFileOperationRequester, ARequestThatFindsNoRoomWaitsOnItsOwnQueue) {
    struct Case {
        const char* name;
        bool report;
    };
    for (const Case& c : {Case{"confirmation", false}, Case{"report", true}}) {
        SCOPED_TRACE(c.name);
        Manager manager;
        _zyr::driver::VuriModuleState finder;
        Requester requester(manager, finder);
        File file;
        (c.report ? manager.adapter().notifyRefusals : manager.adapter().confirmRefusals) = 2;
        (c.report ? manager.performed() : manager.waiting()).offer(&file);
        EXPECT_EQ(requester.step(), Requester::STEP_PROGRESS_);
        const std::string queue = c.report ? "notify" : "confirm";
        EXPECT_EQ(manager.adapter().waits, (std::vector<std::string>{queue, queue}));
    }
}

}  // namespace vuri_file_operation_requester_test
