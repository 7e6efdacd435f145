#pragma once
// The finder's and the walk's tests: a real sending-side manager over a
// fake session, and the finder stepped synchronously, its records taken back
// from the file queue in the order they were queued.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transfer/output/VuriTransferOutputParser.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/initiator/sources/ZyrdiFileFinder.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"

namespace findertest {

using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;

// A sending-side manager set up over a fake session whose options are the
// fields of v; set them, then call setUp. It recurses and sends hidden files
// unless told otherwise, and speaks the newest protocol version, which asks
// the walk to check no sizes.
class FinderRig {
public:
    FinderRig() {
        v.isCopyInRecursive = true;
        v.isCopyHidden = true;
        v.getSyncExMinimumFileSize = -1;
        v.getSyncExMaximumFileSize = -1;
    }

    static uint8_t newest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1); }
    static uint8_t oldest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(1, 0); }

    void setUp(uint8_t version = newest(), _zyr::driver::transfer::VuriTransferOutputParser* resuming = nullptr) {
        v.getSyncExFileFilterList.fix();
        parts.session.setNegotiatedProtocolVersion(version);
        parts.session.setWorkingDirectory(workingDirectory);
        driver = std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, true, resuming, roots);
        manager.bind(&initiator);
        manager.setup(driver.get(), node, nullptr);
        manager.setEventListener(&events);
        manager.setOutputListener(&output);
        manager.setDataChunkGeneratorState(&generator);
        manager.setDataChunkSupplierState(&supplier);
        manager.setFileRequesterState(&requester);
        manager.notifyLoading();
        manager.notifyLoaded();
        ready = true;
    }

    // The paths the manager reported completed without being sent.
    std::vector<std::string> completed() const {
        std::vector<std::string> paths;
        for (const transfertest::OutputReport& report : output.reports) {
            if (report.call == "completed") paths.push_back(report.path);
        }
        return paths;
    }

    zyrdttest::DriverParts parts;
    zyrdttest::FakeTransferHandler::Values& v = parts.handler.values;
    std::string workingDirectory = "/";
    // The session's document roots, when set before setUp; the test keeps
    // them.
    _zyr::driver::VuriDocumentRoots* roots = nullptr;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    transfertest::FakeSessionInitiator initiator;
    transfertest::ManagerOutput output;
    transfertest::RecordingEvents events;
    // The other modules' states, which never change.
    _zyr::driver::transfer::ZyrdtModuleState generator;
    _zyr::driver::transfer::ZyrdtModuleState supplier;
    _zyr::driver::transfer::ZyrdtModuleState requester;
    _zyr::driver::transfer::initiator::ZyrdtiManager manager;
    bool ready = false;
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
    explicit FinderRun(FinderRig& rig) {
        queue.setCapacity(UINT64_MAX);
        finder.setManager(&rig.manager);
        finder.setFileQueueOnWaiting(&queue);
        rig.manager.setFileFinderState(&finder.getState());
    }

    // Steps until the finder ends (or a bound of steps passes); the results
    // of every step are kept.
    std::vector<Record> walk(const std::vector<std::string>& sources, size_t maxSteps = 100000) {
        for (const std::string& source : sources) finder.notifySource(source);
        finder.notifySourceFinished();
        return steps(maxSteps);
    }

    // beforeStep, when given, runs before every step.
    std::vector<Record> steps(size_t maxSteps, const std::function<void()>& beforeStep = nullptr) {
        std::vector<Record> records;
        for (size_t step = 0; step < maxSteps; ++step) {
            if (beforeStep) beforeStep();
            const uint8_t result = finder.perform();
            results.push_back(result);
            while (ZyrdtFileRefHolder file = queue.poll()) {
                records.push_back(recordOf(static_cast<const ZyrdtiFile&>(*file)));
                taken.push_back(records.back());
            }
            if (result >= 127) break;
        }
        return records;
    }

    using ZyrdtFileRefHolder = _zyr::driver::transfer::ZyrdtFileRef;

    _zyr::driver::transfer::ZyrdtFileQueue queue;
    _zyr::driver::transfer::initiator::ZyrdiFileFinder finder;
    std::vector<uint8_t> results;
    // Every record taken from the queue so far.
    std::vector<Record> taken;
};

// A fresh rig with the options set, set up (unless set did so) and walking
// the sources to their end.
inline std::vector<Record> walkWith(std::unique_ptr<FinderRig>& rig, const std::vector<std::string>& sources,
                                    const std::function<void(FinderRig&)>& set = nullptr) {
    rig = std::make_unique<FinderRig>();
    if (set) set(*rig);
    if (!rig->ready) rig->setUp();
    FinderRun run(*rig);
    return run.walk(sources);
}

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
