#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/reading/ZyrdtFileDigester.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/reading/ZyrdtReadingModule.h"
#include "sefo/_std/log.h"
#include "sefo/_std/pmemcpy.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

// Module 3 of either side: takes the files whose digest the side needs
// before it confirms them, digests each whole (for a comparison of
// contents) or its first resume-position bytes (to check that a resumed
// file starts alike), stores the digest in the file and hands the file
// back. Run only in transfers that compare contents or check resumed files.
//
// Side names the side's types and the calls on its files that differ:
//   Manager, File, Requests (a ZyrdtFileDigestRequests), Statistics;
//   TAG_, the module's log tag and thread name;
//   File& fileOf(R&) for what Requests hands out;
//   void beginReading(File&), void endReading(File&) noexcept: around each
//     file's reading;
//   uint64_t amountOf(const File&): the bytes moved, which decide aligned I/O;
//   ZyrdtFileReader* readerOf(File&, const ZyrdtFileReader::Options&);
//   bool abandons(File&): whether a whole-file digest is to be given up;
//   void storeDigest(File&, const uint8_t*, uint16_t, uint8_t algorithm).
// The module's own thread does all the work; the requests' owner guards
// the hand-over, and the file is not touched by others meanwhile.
template <class Side>
class ZyrdtFileDigestCalculator : public VuriRunner {
public:
    using Manager = typename Side::Manager;
    using File = typename Side::File;
    using Requests = typename Side::Requests;
    using Statistics = typename Side::Statistics;
    static constexpr const char* TAG_ = Side::TAG_;
    static constexpr size_t DATA_BUFFER_SIZE_ = ZyrdtFileDigester::DATA_BUFFER_SIZE_;
    static constexpr size_t DIGEST_CAPACITY_ = ZyrdtFileDigester::DIGEST_CAPACITY_;

    ZyrdtFileDigestCalculator() = default;
    ~ZyrdtFileDigestCalculator() override {
        stop();
        join();
        _onLoopEnded();
    }

    void setManager(Manager* manager) {
        _managerPtr = manager;
        _setManager(manager);
    }
    ZyrdtModuleState& getState() { return _state; }

    // Makes the digest and joins the memory-copy pool; pauses while an
    // rsync-compatible run deletes before it transfers. Without a manager:
    // SefoIllegalStateException.
    void setup() {
        Manager& manager = _manager();
        _digester.setup(manager);
        if (!_memcpyPoolJoined) {
            joinMemoryCopyPool(manager, TAG_);
            _memcpyPoolJoined = true;
        }
        _readerOptions = readerOptionsOf(manager, [this] { return _hasAbort(); });
        if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
            _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
        _SEFOLogDebug(TAG_, 0, __LINE__, "Done.");
    }
    void start() override { _startAs(TAG_); }
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override {
        return _performFrame(TAG_, Manager::MODULE_FILE_DIGEST_CALCULATOR_, _state,
                             "You have a security error during calculating digests of files",
                             [this] { return _performFiles(); });
    }
    void query(Statistics& statistics) const { _statistics.query(statistics); }

protected:
    void _setRequests(Requests* requests) { _requests = requests; }

private:
    // Ends a file's reading however its digest ends; the reader goes too, so
    // no descriptor is left open for a file the calculator gave up on.
    class Reading {
    public:
        explicit Reading(File& file) : _file(file) { Side::beginReading(_file); }
        ~Reading() {
            try {
                _file.closeReader();
            } catch (const sefo::_rt::SefoException&) {
                // The failure that ends the calculation is the one reported.
            }
            Side::endReading(_file);
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        File& _file;
    };

    Manager& _manager() const {
        if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
        return *_managerPtr;
    }

    uint8_t _performFiles() {
        if (_requests == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
        auto next = _requests->getNextFileCalculatingDigest();
        if (!next) {
            _manager().onModuleFinished(Manager::MODULE_FILE_DIGEST_CALCULATOR_, STEP_FINISHED_, _state);
            return STEP_FINISHED_;
        }
        _calculate(Side::fileOf(*next));
        _requests->notifyFileDigestCalculationFinished();
        return STEP_PROGRESS_;
    }

    void _calculate(File& file) {
        Manager& manager = _manager();
        Reading reading(file);
        _statistics.startCalculation();
        _digester.reset();
        const uint64_t resume = file.getResumePosition();
        _SEFOLogDebug(TAG_, 0, __LINE__, "calculate (seq=%u, resume_pos=%llu) ...", file.getSequence(),
                      static_cast<unsigned long long>(resume));
        _digester.setupDataBuffer(manager);
        ZyrdtFileReader::Options options = _readerOptions;
        options.direct = manager.usesLocalFileIOAlignment(static_cast<int64_t>(Side::amountOf(file)));
        uint64_t digested = 0;
        try {
            ZyrdtFileReader* reader = Side::readerOf(file, options);
            if (reader == nullptr) throw sefo::_rt::SefoNullPointerException(TAG_, __LINE__);
            digested = resume != 0 ? _digester.digestLeading(*reader, resume)
                                   : _digester.digestWhole(*reader, [&file] { return Side::abandons(file); });
        } catch (const sefo::io::SefoFileNotFoundException& e) {
            // Gone (or a link now) since it was listed, the file has nothing
            // to read: its digest is that of nothing, which tells its
            // contents differ from any but empty ones, and what reads it
            // next fails it alone. Thrown on, it ended the whole transfer.
            _SEFOLogInfo(TAG_, 0, __LINE__, "The digest of a file gone is that of nothing (seq=%u): %s",
                         file.getSequence(), e.what());
            _digester.reset();
            digested = 0;
        }
        file.closeReader();
        const uint16_t length = _digester.finish();
        _statistics.endCalculation(digested);
        Side::storeDigest(file, _digester.getDigestPtr(), length, _digester.getAlgorithm());
        _SEFOLogDebug(TAG_, 0, __LINE__, "calculate done (seq=%u, resume_pos=%llu, checksum=%s).", file.getSequence(),
                      static_cast<unsigned long long>(resume), _digester.toHex(length).c_str());
    }

    void _onLoopEnded() noexcept override {
        if (_memcpyPoolJoined) {
            _mt_teardown();
            _memcpyPoolJoined = false;
        }
    }

    Manager* _managerPtr = nullptr;
    Requests* _requests = nullptr;
    ZyrdtFileDigester _digester{TAG_};
    // One budget for every file this module reads.
    ZyrdtFileReader::Options _readerOptions;
    ZyrdtModuleState _state;
    Statistics _statistics;
    bool _memcpyPoolJoined = false;
};

}  // namespace _zyr::driver::transfer
