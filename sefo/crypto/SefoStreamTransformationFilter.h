#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoKey;
}

namespace sefo::crypto::_filter {

// Base of every cipher filter driven by SefoCipher. It turns a concrete
// filter's engine (process input, finish the message) into the two calls the
// system uses: update feeds input and hands out what is ready, doFinal feeds
// the last input, finishes the message and hands out everything.
//
// Output that does not fit into the caller's buffer of an update is kept in
// a backlog (its storage reused from message to message) and comes out
// first at the next call; when the caller's buffer is large enough the
// engine writes straight into it.
class SefoStreamTransformationFilter {
public:
    static constexpr int ENCRYPT_MODE = 1;
    static constexpr int DECRYPT_MODE = 2;

    SefoStreamTransformationFilter() noexcept;
    virtual ~SefoStreamTransformationFilter();

    SefoStreamTransformationFilter(const SefoStreamTransformationFilter&) = delete;
    SefoStreamTransformationFilter& operator=(const SefoStreamTransformationFilter&) = delete;

    virtual const std::string& getAlgorithm() const = 0;
    virtual uint32_t getBlockSize() = 0;
    virtual void getIV(void* out, uint64_t outLength) = 0;
    // The size of the output of a doFinal with inLength more input bytes.
    virtual uint64_t getOutputSize(uint64_t inLength) = 0;
    virtual bool canAuthenticateMessage() const = 0;
    virtual void init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                      uint64_t ivLength) = 0;
    virtual void initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                              uint64_t ivLength, const void* aad, uint64_t aadLength, const void* tag,
                              uint64_t tagLength) = 0;

    // Returns the number of bytes written to out (at most outLength).
    uint64_t update(const void* in, uint64_t inLength, void* out, uint64_t outLength);
    // Returns the number of bytes written; the message is complete afterwards.
    uint64_t doFinal(const void* in, uint64_t inLength, void* out, uint64_t outLength);

protected:
    // The engine of a concrete filter. Library failures are thrown as
    // CryptoPP::Exception and become SefoStdException here.
    //
    // An upper bound of what _process writes for length more input bytes.
    virtual uint64_t _maxProcessOutput(uint64_t length) const = 0;
    // Consumes all input, writes what is ready and returns its count.
    virtual uint64_t _process(const uint8_t* in, uint64_t length, uint8_t* out) = 0;
    // An upper bound of what _finish writes for length last input bytes.
    virtual uint64_t _maxFinishOutput(uint64_t length) const = 0;
    // Consumes the last input, finishes the message and writes the rest.
    virtual uint64_t _finish(const uint8_t* in, uint64_t length, uint8_t* out) = 0;

    // A concrete filter calls this at the end of a successful init: a new
    // message starts with an empty backlog.
    void _startMessage(bool encrypting) noexcept;
    // Drops the current message (a failed or partly done init).
    void _dropMessage() noexcept;
    [[noreturn]] static void _throwNotInitialized(const char* clazzName, int32_t line);
    // Output produced by the engine but not yet handed out.
    uint64_t _pendingOutput() const noexcept { return _backlogEnd - _backlogStart; }

    uint64_t _heldBack = 0;  // input bytes accepted minus output handed out
    bool _initialized = false;
    bool _encrypting = false;

private:
    uint8_t* _reserveBacklog(uint64_t extra);
    uint64_t _backlogSize() const noexcept { return _backlogEnd - _backlogStart; }
    uint64_t _drainBacklog(uint8_t* out, uint64_t outLength) noexcept;
    void _releaseBacklog() noexcept;

    bool _ready = false;  // a message is open: set by init, cleared by doFinal or a failure
    uint8_t* _backlog = nullptr;
    uint64_t _backlogCapacity = 0;
    uint64_t _backlogStart = 0;
    uint64_t _backlogEnd = 0;
};

}  // namespace sefo::crypto::_filter
