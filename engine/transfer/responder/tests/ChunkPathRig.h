#pragma once
// The receiving side's write path over a fake session: a manager set up and
// loaded, its data-chunk receiver and writer wired as the facade wires them,
// and chunks built as the facade builds them from the message layer's blocks.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiver.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriter.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/transfer/responder/tests/ReceivingWritePath.h"
#include "engine/transfer/responder/tests/ResponderOutputRecorder.h"

namespace transfertest {

class ChunkPathRig : public ResponderManagerRig {
protected:
    using ZyrdtrDataChunk = _zyr::driver::transfer::responder::ZyrdtrDataChunk;
    using ZyrdtrFileRef = _zyr::driver::transfer::responder::ZyrdtrFileRef;

    // Sets the manager up over v and wires the two modules.
    void wire() {
        setUpManager();
        manager.setOutputListener(&output);
        receiver.setManager(&manager);
        receiver.setSessionResponder(&session);
        manager.setDataChunkReceiverState(&receiver.getState());
        writer.setManager(&manager);
        writer.setSessionResponder(&session);
        writer.setDataChunkQueueOnPreviousStage(&receiver.getDataChunkQueue(), &receiver.getState());
        manager.setDataChunkWriterState(&writer.getState());
        manager.setFileResponderState(&m.responder);
        receiver.setup();
        writer.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }

    // A regular file offered and accepted under the sequence, bound to a
    // destination file of that name.
    ZyrdtrFileRef accept(uint32_t sequence, uint64_t size, const std::string& name) {
        ZyrdtrFileRef file = manager.ensureFile(name, sequence, 0, size, false, false);
        file->setPath(tmp.file(name), "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
        manager.notifyFileAccepted(file.get());
        return file;
    }

    static ZyrdtrDataChunk* chunkOf(uint32_t sequence, uint64_t offset, const std::string& data,
                                    const std::string& digest = "", uint8_t algorithm = 0) {
        return receivedChunk(sequence, offset, data, digest, algorithm);
    }
    static ZyrdtrDataChunk* finOf(ZyrdtrDataChunk* chunk, uint64_t fileSize, const std::string& fileDigest = "",
                                  uint8_t algorithm = 0) {
        chunk->setFin(fileSize);
        chunk->setFileHash(algorithm, reinterpret_cast<const uint8_t*>(fileDigest.data()), fileDigest.size());
        return chunk;
    }

    static std::string digestOf(const _zyr::util::ZyruHashWrapper& like, const std::string& bytes) {
        return digestLike(like, bytes);
    }

    // Runs the writer's steps (each after one of its digest stage) while
    // they make progress.
    void drain() {
        while (stepWriter(writer) == 0) {}
    }

    ResponderOutputRecorder output;
    _zyr::driver::transfer::responder::ZyrdtrDataChunkReceiver receiver;
    _zyr::driver::transfer::responder::ZyrdtrDataChunkWriter writer;
};

}  // namespace transfertest
