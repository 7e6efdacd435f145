#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace _zyr::auth::token {

// One unit of the authentication exchange of the handshake: a 4-byte header
// (type, module, 0, flags 0x80 in a challenge or 0x40 in a response) and the
// payload of its kind. The tokens of a challenge or a response are
// concatenated; each one's length follows from its header and payload.
//
// The query operations follow the length-query protocol: with a null buffer
// or a capacity below the length needed they answer false, set length to
// the bytes needed and error to ERROR_ISB_; otherwise they write from the
// start of the buffer, set length to the bytes written and answer true.
class ZyrsaAuthToken {
public:
    static constexpr uint8_t TYPE_UNDEF_ = 0;
    static constexpr uint8_t TYPE_PASSWORD_ = 1;
    static constexpr uint8_t TYPE_HASHED_ = 2;
    static constexpr uint8_t TYPE_ENCRYPTED_ = 3;
    static constexpr uint8_t TYPE_PKA_ = 4;
    static constexpr uint8_t TYPE_CHRESP_ = 5;
    static constexpr uint32_t ERROR_OK_ = 0;
    static constexpr uint32_t ERROR_ISB_ = 1;
    static constexpr uint32_t ERROR_FAIL_ = 255;

    static constexpr uint8_t FLAG_CHALLENGE_ = 0x80;
    static constexpr uint8_t FLAG_RESPONSE_ = 0x40;
    static constexpr size_t HEADER_LENGTH_ = 4;
    // The largest payload part that a 16-bit length field can announce.
    static constexpr size_t MAX_FIELD_LENGTH_ = 0xFFFF;
    // The digest that the passphrase kinds and the protected text are made
    // of, and its length.
    static const std::string DIGEST_ALGORITHM_;
    static constexpr size_t DIGEST_LENGTH_ = 32;

    // What a verifying back end attaches to a token it verified; the token
    // owns it.
    class Result {
    public:
        virtual ~Result() = default;
    };

    virtual ~ZyrsaAuthToken();

    virtual ZyrsaAuthToken* createClone() const = 0;
    virtual bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const = 0;
    virtual bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const = 0;
    virtual void resetToMakeResponse() = 0;
    virtual void makeResponse(const std::string& passphrase) = 0;
    // The context is kind-specific (a public key for the public-key token);
    // the passphrase kinds ignore it.
    virtual bool verifyResponse(const void* context) = 0;
    virtual std::string getTypeName() const = 0;
    virtual std::string getInformation() const = 0;
    virtual Result* takeResult() = 0;
    virtual void setResult(Result* result) = 0;
    virtual void load(const uint8_t* buffer, size_t length, size_t& consumed) = 0;

    uint8_t getType() const noexcept { return _type; }
    uint8_t getModule() const noexcept { return _module; }
    uint8_t getFlags() const noexcept { return _flags; }
    void setModule(uint8_t module) noexcept { _module = module; }
    bool hasFlags(uint8_t mask) const noexcept { return (_flags & mask) == mask; }

    // A new token of the kind that the buffer starts with, loaded from it;
    // consumed is the bytes it occupies. The caller owns the token.
    static ZyrsaAuthToken* createByLoad(const uint8_t* buffer, size_t length, size_t& consumed);

protected:
    static const char* const MSG_INSUFFICIENT_HEADER_;
    static const char* const MSG_TRAILING_HEADER_;
    static const char* const MSG_TRAILING_PAYLOAD_;

    ZyrsaAuthToken() noexcept = default;
    explicit ZyrsaAuthToken(uint8_t type) noexcept : _type(type) {}
    ZyrsaAuthToken(const ZyrsaAuthToken& other) noexcept = default;
    ZyrsaAuthToken& operator=(const ZyrsaAuthToken& other) noexcept = default;
    void _copyInDeep(const ZyrsaAuthToken& other) noexcept { *this = other; }

    // Reads the header; consumed becomes 4.
    void _load(const uint8_t* buffer, size_t length, size_t& consumed);
    bool _queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const;
    bool _queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const;
    bool _query(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge) const;
    // The header and room for a payload of payloadLength bytes: answers the
    // payload's place in the buffer, or null after reporting the length
    // needed by the length-query protocol.
    uint8_t* _queryWithPayload(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge,
                               size_t payloadLength) const;

    // The result object, for the kinds that keep one.
    Result* _takeResult() noexcept { return _result.release(); }
    void _setResult(Result* result, const char* clazz);
    void _deleteResult() noexcept { _result.reset(); }

private:
    uint8_t _type = TYPE_UNDEF_;
    uint8_t _module = 0;
    uint8_t _flags = 0;
    // Never copied with the token: a copy starts without a result, and
    // assigning another token deletes the result held.
    struct ResultHolder {
        std::unique_ptr<Result> ptr;
        ResultHolder() = default;
        ResultHolder(const ResultHolder&) noexcept {}
        ResultHolder& operator=(const ResultHolder& other) noexcept {
            if (this != &other) ptr.reset();
            return *this;
        }
        Result* release() noexcept { return ptr.release(); }
        void reset(Result* r = nullptr) noexcept { ptr.reset(r); }
    } _result;
};

}  // namespace _zyr::auth::token
