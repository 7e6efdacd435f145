#include "engine/protocol/framing/members/ZyrpKeyExchangeResponseMembers.h"

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

void ZyrpKeyExchangeResponseMembers::_setKeyExchange(std::unique_ptr<KeyExchangeResponse>& slot, uint8_t format,
                                                     uint16_t slotNumber, uint16_t keyLength, const void* key,
                                                     uint8_t hashAlgorithm, uint16_t hashLength, const void* hash) {
    KeyExchangeResponse& body = ensureOwned(slot, _clazz, __LINE__);
    body.setKey(format, slotNumber, keyLength, key);
    body.setKeyHash(hashAlgorithm, hashLength, hash);
}

}  // namespace _zyr::proto::msg
