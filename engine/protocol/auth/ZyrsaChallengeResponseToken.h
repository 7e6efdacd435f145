#pragma once

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// Type 5: a challenge-response exchange in which the passphrase never
// travels. Challenge and response have one layout: a sub-type byte, a zero
// byte, a 16-bit data length and the data. The sub-type names the concrete
// class.
class ZyrsaChallengeResponseToken : public ZyrsaAuthToken {
public:
    // The token of the sub-type that the type-5 buffer names, not loaded
    // yet; owned by the caller.
    static ZyrsaChallengeResponseToken* createInstance(const uint8_t* buffer, size_t length);

    ~ZyrsaChallengeResponseToken() override = default;

    Result* takeResult() override { return _takeResult(); }
    void setResult(Result* result) override;

    uint8_t getChallengeResponseType() const noexcept { return _subType; }
    const uint8_t* getDataPtr() const noexcept { return _getDataPtr(); }
    uint16_t getDataLength() const noexcept { return _getDataLength(); }

protected:
    static constexpr size_t TRAILING_HEADER_ = 4;

    ZyrsaChallengeResponseToken() noexcept : ZyrsaAuthToken(TYPE_CHRESP_) {}
    explicit ZyrsaChallengeResponseToken(uint8_t subType) noexcept : ZyrsaAuthToken(TYPE_CHRESP_), _subType(subType) {}
    ZyrsaChallengeResponseToken(const ZyrsaChallengeResponseToken& other) = default;
    ZyrsaChallengeResponseToken& operator=(const ZyrsaChallengeResponseToken& other) = default;

    const uint8_t* _getDataPtr() const noexcept { return _data.empty() ? nullptr : _data.data(); }
    uint16_t _getDataLength() const noexcept { return static_cast<uint16_t>(_data.size()); }
    bool _queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const;
    bool _queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const;
    void _load(const uint8_t* buffer, size_t length, size_t& consumed);
    void _loadData(uint8_t subType, const uint8_t* bytes, size_t length);
    void _allocateData(size_t length);
    void _storeData(const uint8_t* bytes, size_t length);
    void _clearData() noexcept { wipeBytes(_data); }
    void _trimData(size_t length);
    size_t _length(bool) const noexcept { return _data.size() + TRAILING_HEADER_; }
    ZyrsaTokenBytes& _dataBytes() noexcept { return _data; }

private:
    bool _queryForm(uint8_t* buffer, size_t& length, uint32_t& error, bool challenge) const;

    uint8_t _subType = 0;
    ZyrsaTokenBytes _data;
};

}  // namespace _zyr::auth::token
