#include "engine/protocol/framing/structs/ZyrpStructMessageHeader.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpStructProtocolHeader.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::header {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::header::ZyrpStructMessageHeader";
constexpr size_t BYTES_ = 8;
// Six kinds, one of each, behind the 8 fixed bytes.
constexpr size_t MAX_CHAIN_ = 6;

template <class T>
void create(std::unique_ptr<T>& slot) {
    slot = createOwned<T>(CLAZZ, __LINE__);
}

template <class T>
T& held(std::unique_ptr<T>& slot) {
    if (!slot) create(slot);
    return *slot;
}
}  // namespace

ZyrpStructMessageHeader::ZyrpStructMessageHeader() = default;
ZyrpStructMessageHeader::~ZyrpStructMessageHeader() = default;

void ZyrpStructMessageHeader::setCommandType(uint8_t t) {
    _command = (_command & ~CMD_MASK_) | (static_cast<uint32_t>(0x80 | (t & 0x7F)) << 24);
}

uint8_t ZyrpStructMessageHeader::getCommandType() const {
    return (_command & CMD_MSB_MASK_) != 0 ? static_cast<uint8_t>((_command & CMD_TYPE_MASK_) >> 24) : 0;
}

uint8_t ZyrpStructMessageHeader::getCommandFlags() const {
    return (_command & CMD_MSB_MASK_) == 0 ? static_cast<uint8_t>((_command & CMD_FLAGS_MASK_) >> 24) : 0;
}

bool ZyrpStructMessageHeader::hasReset() const {
    return (_command & CMD_MSB_MASK_) == 0 && (_command & CMD_FLAGS_RST_32_) != 0;
}

void ZyrpStructMessageHeader::setReset() {
    _command = (_command & ~CMD_MASK_) | CMD_FLAGS_RST_32_;
}

void ZyrpStructMessageHeader::setReset(uint16_t reason) {
    setReset();
    held(_reset).setReason(reason);
}

void ZyrpStructMessageHeader::clearReset() {
    // On a typed message that bit belongs to the type.
    if ((_command & CMD_MSB_MASK_) == 0) _command &= ~CMD_FLAGS_RST_32_;
    _reset.reset();
}

uint16_t ZyrpStructMessageHeader::getResetReason() const {
    return _reset ? _reset->getReason() : 0;
}

void ZyrpStructMessageHeader::setOperationIndicatorSequence(uint16_t s) {
    held(_operationIndicator).setSequence(s);
}

ZyrpStructBodyEncodingExtensionHeader& ZyrpStructMessageHeader::_bodyEncodingHeader() {
    return held(_bodyEncoding);
}

ZyrpStructMessageSequenceExtensionHeader& ZyrpStructMessageHeader::_messageSequenceHeader() {
    return held(_messageSequence);
}

uint32_t ZyrpStructMessageHeader::getLength() const {
    const uint32_t high = _jumboFrame ? static_cast<uint32_t>(_jumboFrame->getLengthHigh()) << 16 : 0;
    return high | (_command & LEN_MASK_);
}

uint32_t ZyrpStructMessageHeader::_length() const {
    size_t n = BYTES_;
    for (const ZyrpStructExtensionHeader* e : {static_cast<const ZyrpStructExtensionHeader*>(_jumboFrame.get()),
                                               static_cast<const ZyrpStructExtensionHeader*>(_session.get()),
                                               static_cast<const ZyrpStructExtensionHeader*>(_reset.get()),
                                               static_cast<const ZyrpStructExtensionHeader*>(_bodyEncoding.get()),
                                               static_cast<const ZyrpStructExtensionHeader*>(_operationIndicator.get()),
                                               static_cast<const ZyrpStructExtensionHeader*>(_messageSequence.get())}) {
        if (e != nullptr) n += e->_length();
    }
    return static_cast<uint32_t>(n);
}

void ZyrpStructMessageHeader::_prepare_ext_chain() {
    ZyrpStructExtensionHeader* const order[] = {
        _jumboFrame.get(),         _session.get(),        _reset.get(), _bodyEncoding.get(),
        _operationIndicator.get(), _messageSequence.get()};
    ZyrpStructExtensionHeader* previous = nullptr;
    setNextMessageHeader(0);
    for (ZyrpStructExtensionHeader* e : order) {
        if (e == nullptr) continue;
        if (previous == nullptr) {
            setNextMessageHeader(e->getCode());
        } else {
            previous->setNextMessageHeader(e->getCode());
        }
        previous = e;
    }
    if (previous != nullptr) previous->setNextMessageHeader(0);
}

uint32_t ZyrpStructMessageHeader::_fix_length2send(uint32_t length) {
    // The length passed counts the headers as they stand: a jumbo frame
    // header of an earlier fix is in it, and is replaced below.
    if (_jumboFrame) {
        length -= static_cast<uint32_t>(_jumboFrame->_length());
        _jumboFrame.reset();
        _prepare_ext_chain();
    }
    if (length > MAX_LENGTH_) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The given length of message is over the maximum being available (%u).",
                     length);
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    if (length < 0x10000) {
        _set_length(static_cast<uint16_t>(length));
        return length;
    }
    _jumboFrame.reset();
    create(_jumboFrame);
    length += static_cast<uint32_t>(_jumboFrame->_length());
    _jumboFrame->setLengthHigh(static_cast<uint16_t>(length >> 16));
    _set_length(static_cast<uint16_t>(length));
    _prepare_ext_chain();
    return length;
}

ZyrpStructExtensionHeader* ZyrpStructMessageHeader::_get_ext(uint8_t code) const {
    ZyrpStructExtensionHeader* e = nullptr;
    switch (code) {
        case ZyrpStructJumboFrameExtensionHeader::CODE_:
            e = _jumboFrame.get();
            break;
        case ZyrpStructSessionExtensionHeader::CODE_:
            e = _session.get();
            break;
        case ZyrpStructResetExtensionHeader::CODE_:
            e = _reset.get();
            break;
        case ZyrpStructBodyEncodingExtensionHeader::CODE_:
            e = _bodyEncoding.get();
            break;
        case ZyrpStructOperationIndicatorExtensionHeader::CODE_:
            e = _operationIndicator.get();
            break;
        case ZyrpStructMessageSequenceExtensionHeader::CODE_:
            e = _messageSequence.get();
            break;
        default:
            break;
    }
    if (e == nullptr) throw ZyrpStructException(CLAZZ, __LINE__);
    return e;
}

void ZyrpStructMessageHeader::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    // The 8 bytes and the whole chain leave in one write; a chain that names
    // a header not held is refused before any byte goes out.
    uint8_t bytes[BYTES_ + MAX_CHAIN_ * ZyrpStructExtensionHeader::MAX_BYTES_];
    putU32(bytes, _command);
    putU32(bytes + 4, _next);
    size_t n = BYTES_;
    ZyrpStructExtensionHeader* chain[MAX_CHAIN_];
    size_t links = 0;
    for (uint8_t code = getNextMessageHeader(); code != 0; code = chain[links - 1]->getNextMessageHeader()) {
        if (links == MAX_CHAIN_) throw ZyrpStructException(CLAZZ, __LINE__);
        chain[links++] = _get_ext(code);
    }
    for (size_t i = 0; i < links; ++i) n += chain[i]->_send_into(bytes + n);
    io->s_send(bytes, n, 0);
    _netio += static_cast<uint32_t>(n);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "sent %u [%08x][%08x]", _netio, _command, _next);
}

void ZyrpStructMessageHeader::_read_ext(filter::ZyrpMessageIOFilter* io, uint8_t code, uint32_t limit) {
    ZyrpStructExtensionHeader* e = nullptr;
    switch (code) {
        case ZyrpStructJumboFrameExtensionHeader::CODE_:
            create(_jumboFrame), e = _jumboFrame.get();
            break;
        case ZyrpStructSessionExtensionHeader::CODE_:
            create(_session), e = _session.get();
            break;
        case ZyrpStructResetExtensionHeader::CODE_:
            create(_reset), e = _reset.get();
            break;
        case ZyrpStructBodyEncodingExtensionHeader::CODE_:
            create(_bodyEncoding), e = _bodyEncoding.get();
            break;
        case ZyrpStructOperationIndicatorExtensionHeader::CODE_:
            create(_operationIndicator), e = _operationIndicator.get();
            break;
        case ZyrpStructMessageSequenceExtensionHeader::CODE_:
            create(_messageSequence), e = _messageSequence.get();
            break;
        default:
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected extension header : %u", static_cast<unsigned>(code));
            throw ZyrpStructException(CLAZZ, __LINE__);
    }
    const uint32_t headers = ZyrpStructProtocolHeader::_length() + _netio + static_cast<uint32_t>(e->_length());
    if (headers > limit) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The length of message headers is over the limit (%u > %u).", headers, limit);
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _netio += static_cast<uint32_t>(e->s_recv(io));
}

size_t ZyrpStructMessageHeader::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return 0;
    uint8_t bytes[BYTES_];
    readFully(io, bytes, BYTES_, CLAZZ, __LINE__);
    _netio += BYTES_;
    _command = getU32(bytes);
    _next = getU32(bytes + 4);
    const uint32_t limit = io->getMessageLengthLimit();
    for (uint8_t code = getNextMessageHeader(); code != 0;) {
        _read_ext(io, code, limit);
        code = _get_ext(code)->getNextMessageHeader();
    }
    // A declared length is judged once the whole chain is in: a jumbo frame
    // header may come anywhere in a received chain.
    const uint32_t length = getLength();
    const uint32_t headers = ZyrpStructProtocolHeader::_length() + _netio;
    if (length > limit || length < headers) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected length of message (%u; headers %u, limit %u).", length, headers,
                     limit);
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "received %u [%08x][%08x]", _netio, _command, _next);
    return _netio;
}

}  // namespace _zyr::proto::msg::_struct::header
