#pragma once
// The sending side's manager with a data-chunk generator (and, when asked,
// a supplier) wired to the fake session, fed with accepted files by the
// test in place of the file requester.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplier.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"

namespace transfertest {

class ChunkModuleRig : public ManagerRig {
protected:
    using VuriModuleState = _zyr::driver::VuriModuleState;

    static constexpr uint32_t BLOCK = 4096;

    ChunkModuleRig() {
        node.setInitialContentBlockSize(BLOCK);
        node.setMaximumContentBlockSize(4 * BLOCK);
        // The block sizes are lowered to the buffer size.
        v.bufferSize = 1 << 20;
        v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
        accepted.setCapacity(std::numeric_limits<uint64_t>::max());
    }

    // Sets the manager up over v and the generator (and the supplier unless
    // v.isSkipSupplier) over it, loads the manager and starts the modules.
    void startModules(uint8_t version = newest()) {
        setUpManager(version);
        manager.setDataChunkGeneratorState(&generator.getState());
        manager.setDataChunkSupplierState(&supplier.getState());
        manager.setFileRequesterState(&requester);
        manager.setFileFinderState(&finder);
        finder.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
        finder.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
        generator.setSessionInitiator(&initiator);
        generator.setManager(&manager);
        generator.setFileQueueOnAccepted(&accepted, &requester);
        supplier.setSessionInitiator(&initiator);
        supplier.setManager(&manager);
        supplier.setDataChunkQueueOnPrevisouStage(&generator.getDataChunkQueue(), &generator.getState());
        generator.setSupplierState(&supplier.getState());
        generator.setup();
        if (!v.isSkipSupplier) supplier.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
        if (!v.isSkipSupplier) supplier.start();
        generator.start();
    }

    // The file as the requester hands it on once the peer accepted it.
    void accept(const ZyrdtiFileRef& file) {
        ASSERT_TRUE(manager.putFile(file.get()));
        ASSERT_TRUE(accepted.offer(file.get()));
    }
    // The requester has nothing more; the modules end once all is read.
    void requesterFinished() {
        if (requester.isWaiting()) requester.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
        requester.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
    }
    void joinModules() {
        generator.join();
        supplier.join();
    }
    // Each line of the file's chunks: "offset size" with "fin=N", "op" and
    // "flush".
    std::vector<std::string> layout(uint32_t sequence) const {
        std::vector<std::string> lines;
        for (const TakenChunk& c : initiator.chunks) {
            if (c.sequence != sequence) continue;
            std::string line = std::to_string(c.offset) + " " + std::to_string(c.data.size());
            if (c.fin) line += " fin=" + std::to_string(c.finFileSize);
            if (c.operation) line += " op";
            if (c.flush) line += " flush";
            lines.push_back(line);
        }
        return lines;
    }
    std::string bytesOf(uint32_t sequence) const {
        std::string out;
        for (const TakenChunk& c : initiator.chunks)
            if (c.sequence == sequence) out += c.data;
        return out;
    }
    std::vector<std::string> eventsOf(uint32_t sequence) const {
        std::vector<std::string> out;
        for (const std::string& line : events.calls()) {
            const size_t name = line.find(' ');
            const size_t number = line.find(' ', name + 1);
            if (name == std::string::npos || line.substr(name + 1, number - name - 1) != std::to_string(sequence))
                continue;
            out.push_back(line.substr(0, name));
        }
        return out;
    }

    _zyr::driver::transfer::ZyrdtFileQueue accepted;
    _zyr::driver::transfer::ZyrdtModuleState requester;
    _zyr::driver::transfer::ZyrdtModuleState finder;
    _zyr::driver::transfer::initiator::ZyrdtiDataChunkGenerator generator;
    _zyr::driver::transfer::initiator::ZyrdtiDataChunkSupplier supplier;
};

}  // namespace transfertest
