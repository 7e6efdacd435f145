#pragma once
// The receiving side's write path without a test framework: a manager set
// up over fake session parts and loaded, with its data-chunk receiver and
// writer wired as the facade wires them, answering into a session that takes
// every answer. The writer's steps run on the caller's thread.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkDigester.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiver.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriter.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/tests/AnsweringSession.h"
#include "engine/transfer/session/tests/FakeTransferDriverParts.h"

namespace transfertest {

// A chunk in one received block, as most DATA CHUNK elements arrive: the
// digest (when given) then the data.
inline _zyr::driver::transfer::responder::ZyrdtrDataChunk* receivedChunk(uint32_t sequence, uint64_t offset,
                                                                         const std::string& data,
                                                                         const std::string& digest = "",
                                                                         uint8_t algorithm = 0) {
    auto* block = static_cast<uint8_t*>(std::malloc(digest.size() + data.size() + 1));
    std::memcpy(block, digest.data(), digest.size());
    std::memcpy(block + digest.size(), data.data(), data.size());
    auto* chunk = new _zyr::driver::transfer::responder::ZyrdtrDataChunk;
    chunk->setFileSequence(sequence);
    chunk->setSourceInfo(offset, data.size());
    chunk->setBuffer(block, block + digest.size(), data.size(), algorithm, digest.empty() ? nullptr : block,
                     digest.size());
    return chunk;
}

// The digest of the bytes with a fresh hash like the given one.
inline std::string digestLike(const _zyr::util::ZyruHashWrapper& like, const std::string& bytes) {
    std::unique_ptr<_zyr::util::ZyruHashWrapper> hash(like.createClone());
    hash->update(bytes.data(), bytes.size());
    std::string out(hash->getHashLength(), '\0');
    out.resize(hash->hash(out.data(), out.size()));
    return out;
}

// One step of the writer's digest stage (with digests) and then one of the
// writer, as their threads would take them in turn: the writer's result.
inline uint8_t stepWriter(_zyr::driver::transfer::responder::ZyrdtrDataChunkWriter& writer) {
    if (auto* digester = writer.getDigester()) digester->perform();
    return writer.perform();
}

struct ReceivingWritePath {
    // Sets the manager up over the options in v and wires the modules.
    void wire() {
        driver = parts.makeDriver();
        manager.bind(&session);
        manager.setup(driver.get(), node, nullptr);
        receiver.setManager(&manager);
        receiver.setSessionResponder(&session);
        writer.setManager(&manager);
        writer.setSessionResponder(&session);
        writer.setDataChunkQueueOnPreviousStage(&receiver.getDataChunkQueue(), &receiver.getState());
        manager.setDataChunkReceiverState(&receiver.getState());
        manager.setDataChunkWriterState(&writer.getState());
        receiver.setup();
        writer.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }

    // A regular file offered and accepted under the sequence, written to the
    // destination's entry of that name.
    _zyr::driver::transfer::responder::ZyrdtrFileRef accept(uint32_t sequence, uint64_t size, const std::string& name) {
        auto file = manager.ensureFile(name, sequence, 0, size, false, false);
        if (!file) return file;
        file->setPath(v.getDestination + "/" + name, "", true, 0, true, 0, false, false, false, false, "",
                      manager.getDestination());
        manager.notifyFileAccepted(file.get());
        return file;
    }

    zyrdttest::DriverParts parts;
    zyrdttest::FakeTransferHandler::Values& v = parts.handler.values;
    _zyr::node::ZyrnProperties node;
    AnsweringSession session;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    _zyr::driver::transfer::responder::ZyrdtrManager manager;
    _zyr::driver::transfer::responder::ZyrdtrDataChunkReceiver receiver;
    _zyr::driver::transfer::responder::ZyrdtrDataChunkWriter writer;
};

}  // namespace transfertest
