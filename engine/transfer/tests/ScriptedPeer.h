/*
 * Request methods run on the caller's thread: they note the request under _mutex and queue a
 * closure as its answer. The peer's own thread takes the closures in the order queued and runs
 * each with the lock released, calling back into the session driver. That one mutex guards the
 * queue, the notes that tests read and the two end flags, and one condition variable serves both
 * the answering thread and a test waiting for the FIN exchange.
 */
#pragma once
// The sending side's session adapter with a small receiving side behind it:
// it accepts every offered and every confirmed file, takes the chunks, and
// once a file's fin chunk has arrived says that the file is written; when
// the sending side has no further requests it completes the FIN exchange.
// It answers on a thread of its own, as the session's receiver would, and
// a silent peer takes everything and answers nothing.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"

namespace transfertest {

class ScriptedPeer : public FakeSessionInitiator {
public:
    using ZyrdtiFile = _zyr::driver::transfer::initiator::ZyrdtiFile;
    using ZyrdtiDataChunk = _zyr::driver::transfer::initiator::ZyrdtiDataChunk;

    explicit ScriptedPeer(bool silent) : _silent(silent), _thread([this] { _answer(); }) {}
    // The flag is set under the lock so that the thread cannot miss it between its check and its
    // wait. An answer already running is finished before the join returns, so the session driver
    // must still be alive here; answers still queued are dropped.
    ~ScriptedPeer() override {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _thread.join();
    }

    // What the peer saw and did, read under its lock.
    std::vector<std::string> offered() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _offered;
    }
    std::vector<TakenChunk> taken() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return chunks;
    }
    std::vector<uint8_t> modulesFinishedSoFar() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return modulesFinished;
    }
    std::vector<std::string> failures() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _failures;
    }
    // Waits for the FIN exchange for at most the time given.
    bool waitForFinExchange(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> lock(_mutex);
        // False means the time ran out, which is what a silent peer gives, as its FIN answer is
        // never queued.
        return _changed.wait_for(lock, time, [this] { return _finExchanged; });
    }

    bool requestFileRequestToPreConfirm(ZyrdtiFile* file, bool, bool, bool, uint16_t) override {
        const uint32_t sequence = file->getSequence();
        // The closure takes the number and not the file pointer, because it runs later on another
        // thread. Sequence 3 is noted as "pre 3" here and as "conf 3" when confirmed.
        _queue("pre " + std::to_string(sequence), [this, sequence] { _acknowledge(sequence, false, 0); });
        return true;
    }
    bool requestFileRequestToConfirm(ZyrdtiFile* file, bool, bool, bool) override {
        const uint32_t sequence = file->getSequence();
        _queue("conf " + std::to_string(sequence), [this, sequence] { _acknowledge(sequence, false, 0); });
        return true;
    }
    bool requestDataChunk(ZyrdtiDataChunk* chunk) override {
        // Everything the answers need is read out now, so that no closure holds on to the chunk.
        const uint32_t sequence = chunk->getFileSequence();
        const uint64_t offset = chunk->getSourceInfoOffset();
        const uint32_t length = static_cast<uint32_t>(chunk->getDataSize());
        const bool fin = chunk->hasFin();
        const uint64_t size = chunk->getFinFileSize();
        std::lock_guard<std::mutex> guard(_mutex);
        FakeSessionInitiator::requestDataChunk(chunk);
        // The chunk's completion is queued ahead of the written response, both under one lock, so
        // no other answer gets between them. A fin chunk thus yields two answers, any other chunk
        // one.
        _pushLocked([this, sequence, offset, length] { _facade().completeDataChunk(sequence, offset, length); });
        if (fin) _pushLocked([this, sequence, size] { _acknowledge(sequence, true, size); });
        return true;
    }
    void noFurtherRequests() override {
        std::lock_guard<std::mutex> guard(_mutex);
        ++noFurtherRequestsCalls;
        // Later calls are counted but queue nothing, so the FIN exchange runs once.
        if (noFurtherRequestsCalls != 1) return;
        _pushLocked([this] {
            _facade().completeRequest(true);
            _facade().notifyRequest(true);
            // Answers run unlocked, so this one takes the mutex itself. The flag is set after both
            // driver calls have returned, and _answer() then wakes the waiting test.
            std::lock_guard<std::mutex> done(_mutex);
            _finExchanged = true;
        });
    }
    // Every request is performed once the FIN exchange is done.
    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(_mutex);
        return _finExchanged;
    }
    bool requestModuleFinished(uint8_t moduleNumber) override {
        std::lock_guard<std::mutex> guard(_mutex);
        modulesFinished.push_back(moduleNumber);
        return true;
    }
    bool respondSyncFile(uint32_t sequence, uint16_t reason, bool) override {
        std::lock_guard<std::mutex> guard(_mutex);
        syncResponses.emplace_back(sequence, reason);
        return true;
    }
    void flushSyncFileResponses() override { _count(); }
    void flushFileRequestsToPreConfirm() override { _count(); }
    void flushFileRequestsToConfirm() override { _count(); }
    void flushFileRequestsToAbort() override { _count(); }
    void flushDataChunks() override { _count(); }
    void shutdownFileRequests(bool) override { _count(); }
    void shutdownDataChunks(bool) override { _count(); }

private:
    using Answer = std::function<void()>;

    // Flushes and shutdowns share this one counter.
    void _count() {
        std::lock_guard<std::mutex> guard(_mutex);
        ++flushes;
    }
    void _queue(std::string request, Answer answer) {
        std::lock_guard<std::mutex> guard(_mutex);
        _offered.push_back(std::move(request));
        _pushLocked(std::move(answer));
    }
    // The caller must hold _mutex. A silent peer leaves here, after the request has been noted, so
    // tests still see what was offered.
    void _pushLocked(Answer answer) {
        if (_silent) return;
        _answers.push_back(std::move(answer));
        _changed.notify_all();
    }
    _zyr::driver::transfer::ZyrdtInitiator_& _facade() { return *getSessionDriver(); }
    // Acceptance passes false and 0; the answer to a fin chunk passes true and the file size that
    // the chunk carried.
    void _acknowledge(uint32_t sequence, bool writeFinished, uint64_t written) {
        _facade().notifyFileResponse(sequence, true, false, writeFinished, 0, 0, written, 0, 0, nullptr, 0, 0, 0,
                                     nullptr);
    }
    void _answer() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return _stopping || !_answers.empty(); });
            // Stopping is checked before the queue, so a destroyed peer does not work off what is
            // left.
            if (_stopping) return;
            Answer answer = std::move(_answers.front());
            _answers.pop_front();
            // The mutex is not recursive: the FIN answer locks it, and so does any request the
            // driver makes from within an answer. Holding it here would deadlock.
            lock.unlock();
            try {
                answer();
            } catch (const std::exception& e) {
                lock.lock();
                // A throwing answer is kept for failures() and the thread goes on to the next one;
                // the lock is taken again first because the wait at the top of the loop needs it
                // held.
                _failures.push_back(e.what());
                continue;
            }
            lock.lock();
            _changed.notify_all();
        }
    }

    const bool _silent;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Answer> _answers;
    std::vector<std::string> _offered;
    std::vector<std::string> _failures;
    bool _finExchanged = false;
    bool _stopping = false;
    // Declared last, since members are built in this order and the thread uses the mutex, the
    // queue and the flags as soon as it starts.
    std::thread _thread;
};

}  // namespace transfertest
