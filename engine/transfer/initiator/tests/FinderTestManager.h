#pragma once
// A sending-side manager for the finder's and the walk's tests: options are
// plain fields, the working map takes every file unless told to refuse the
// next few, and every record offered, completed or refused is kept. With
// walk(), the finder lists its sources synchronously, step by step, and the
// records come back from the file queue in the order they were queued.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "engine/transfer/ZyrdtFileQueue.h"
#include "engine/transfer/ZyrdtOutputRecord.h"
#include "engine/transfer/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/initiator/ZyrdiFileFinder.h"
#include "engine/transfer/initiator/ZyrdtiFile.h"
#include "engine/transfer/initiator/ZyrdtiFileFinderManager.h"
#include "engine/transfer/initiator/ZyrdtiProperties.h"
#include "engine/transfer/initiator/ZyrdtiSource.h"

namespace findertest {

using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;

class FinderTestManager : public vuritest::TestManager,
                          public _zyr::driver::transfer::initiator::ZyrdtiFileFinderManager {
public:
    struct Options {
#define FINDERTEST_OPTION_(Type, Query) std::remove_cvref_t<Type> Query{};
        ZYRDTI_FINDER_OPTIONS(FINDERTEST_OPTION_)
#undef FINDERTEST_OPTION_
    };

    FinderTestManager() {
        options.isFindInRecursive = true;
        options.isCopyHidden = true;
        options.getMaximumFileSize = -1;
        options.getSyncExMinimumFileSize = -1;
        notifyLoading();
        notifyLoaded();
    }

    _zyr::driver::VuriManager& asDriverManager() override {
        return *this;
    }
#define FINDERTEST_OPTION_(Type, Query) \
    Type Query() const override {       \
        return options.Query;           \
    }
    ZYRDTI_FINDER_OPTIONS(FINDERTEST_OPTION_)
#undef FINDERTEST_OPTION_

    _zyr::driver::transfer::initiator::ZyrdtiProperties* getProperties() override {
        return &properties;
    }
    void onSourceAdded(_zyr::driver::transfer::initiator::ZyrdtiSource* source) override {
        sourcesAdded.push_back(source->getPath());
    }
    uint32_t nextSequence() override {
        if (failingSequences > 0) {
            --failingSequences;
            throw _zyr::driver::VuriException("findertest", __LINE__, static_cast<uint16_t>(0));
        }
        return ++sequence;
    }
    bool putFile(ZyrdtiFile* file) override {
        if (refusePuts > 0) {
            --refusePuts;
            ++refused;
            return false;
        }
        put.emplace_back(file);
        return true;
    }
    void notifyFileWaiting(ZyrdtiFile* file) override {
        waiting.push_back(file->getSpecifier());
    }
    void notifyFileCompleted(ZyrdtiFile* file, uint16_t reason,
                             _zyr::driver::transfer::ZyrdtOutputRecord* record) override {
        completed.push_back(file->getPath());
        completedReasons.push_back(reason);
        completedFromRecord.push_back(record != nullptr);
    }
    bool hasOutputRecordFinder() const override {
        return recordFinder != nullptr;
    }
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputRecord> findOutputRecord(const std::string& path,
                                                                                uint32_t sourceIndex) override {
        return recordFinder->find(path, sourceIndex);
    }
    const std::string& getCurrentDirectory() const override {
        return currentDirectory;
    }
    uint8_t getProtocolVersion() const override {
        return protocolVersion;
    }
    bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE, DOC_RJT_REASON& reason, bool) override {
        if (documentRootRefuses.count(file.getPath()) == 0) return true;
        reason = static_cast<DOC_RJT_REASON>(1);
        return false;
    }

    Options options;
    _zyr::driver::transfer::initiator::ZyrdtiProperties properties;
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputRecordFinder> recordFinder;
    std::string currentDirectory;
    // 0x10: protocol version 2.0, which checks nothing while walking.
    uint8_t protocolVersion = 0x10;
    std::set<std::string> documentRootRefuses;
    int refusePuts = 0;
    // The next few records cannot be made.
    int failingSequences = 0;
    int refused = 0;
    uint32_t sequence = 0;
    std::vector<std::string> sourcesAdded;
    std::vector<ZyrdtiFileRef> put;
    std::vector<std::string> waiting;
    std::vector<std::string> completed;
    std::vector<uint16_t> completedReasons;
    std::vector<bool> completedFromRecord;
};

// One queued record as the tests compare it.
struct Record {
    std::string specifier;
    std::string path;
    bool directory = false;
    bool link = false;
    bool device = false;
    bool special = false;
    bool enter = false;
    bool exit = false;
    bool pathSpecifier = false;
    uint16_t abortReason = 0;
    uint32_t sequence = 0;
    std::string linkTarget;
    size_t directories = 0;
    bool resumeRequest = false;
};

inline Record recordOf(const ZyrdtiFile& file) {
    Record record;
    record.specifier = file.getSpecifier();
    record.path = file.getPath();
    record.directory = file.isToPerformAsDirectory();
    record.link = file.isToPerformAsLink();
    record.device = file.isToPerformAsDevice();
    record.special = file.isToPerformAsSpecial();
    record.enter = file.isDirectoryEnter();
    record.exit = file.isDirectoryExit();
    record.pathSpecifier = file.isPathSpecifier();
    record.abortReason = file.getAbortReason();
    record.sequence = file.getSequence();
    record.linkTarget = file.getLinkTargetName();
    record.directories = file.getNumberOfDirectories();
    record.resumeRequest = file.isResumeRequest();
    return record;
}

// The finder over the manager, with the given sources and no more to come.
class FinderRun {
public:
    explicit FinderRun(FinderTestManager& manager) : _manager(manager) {
        queue.setCapacity(UINT64_MAX);
        finder.setManager(&manager);
        finder.setFileQueueOnWaiting(&queue);
    }

    // Steps until the finder ends (or a bound of steps passes); the results
    // of every step are kept.
    std::vector<Record> walk(const std::vector<std::string>& sources, size_t maxSteps = 100000) {
        for (const std::string& source : sources) finder.notifySource(source);
        finder.notifySourceFinished();
        return steps(maxSteps);
    }

    std::vector<Record> steps(size_t maxSteps) {
        std::vector<Record> records;
        for (size_t step = 0; step < maxSteps; ++step) {
            const uint8_t result = finder.perform();
            results.push_back(result);
            while (ZyrdtFileRefHolder file = queue.poll()) {
                records.push_back(recordOf(static_cast<const ZyrdtiFile&>(*file)));
            }
            if (result >= 127) break;
        }
        return records;
    }

    using ZyrdtFileRefHolder = _zyr::driver::transfer::ZyrdtFileRef;

    _zyr::driver::transfer::ZyrdtFileQueue queue;
    _zyr::driver::transfer::initiator::ZyrdiFileFinder finder;
    std::vector<uint8_t> results;

private:
    FinderTestManager& _manager;
};

// The specifiers of the records in order.
inline std::vector<std::string> specifiersOf(const std::vector<Record>& records) {
    std::vector<std::string> specifiers;
    for (const Record& record : records) {
        std::string text = record.specifier;
        if (record.enter) text = "enter " + text;
        if (record.exit) text = "exit " + text;
        specifiers.push_back(text);
    }
    return specifiers;
}

}  // namespace findertest
