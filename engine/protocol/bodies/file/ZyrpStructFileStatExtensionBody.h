#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 87: what one side states about one file: up to four opaque items (a
// specifier path, a destination path, the packed attributes, the analysis
// information) and a delete result reason, each flagged in the flags byte.
// After flags and three reserved bytes come one 4-byte head per present
// item (separator or type, a reserved byte, the length), then the item
// bytes in the same order, then the reason, which travels least significant
// byte first.
class ZyrpStructFileStatExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 87;
    static constexpr uint8_t FLAGS_SPECIFIER_ = 0x80;
    static constexpr uint8_t FLAGS_DESTINATION_ = 0x40;
    static constexpr uint8_t FLAGS_FILE_ATTRIBUTES_ = 0x20;
    static constexpr uint8_t FLAGS_FILE_ANALYSIS_INFORMATION_ = 0x10;
    static constexpr uint8_t FLAGS_DELETE_RESULT_REASON_ = 0x08;

    ZyrpStructFileStatExtensionBody() { _set_mean_length(_mean_length()); }
    ~ZyrpStructFileStatExtensionBody() override = default;

    // Each copies the bytes and sets the item's bit. An empty item cannot
    // travel, so a length of 0 is refused at once, as are bytes missing for
    // a non-zero length; both with ZyrpStructException, the body unchanged.
    void setSpecifier(char separator, uint16_t length, const void* bytes) { _set(SPECIFIER, separator, length, bytes); }
    void setDestination(char separator, uint16_t length, const void* bytes) {
        _set(DESTINATION, separator, length, bytes);
    }
    void setFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
        _set(FILE_ATTRIBUTES, static_cast<char>(type), length, bytes);
    }
    void setFileAnalysisInformation(uint8_t type, uint16_t length, const void* bytes) {
        _set(FILE_ANALYSIS_INFORMATION, static_cast<char>(type), length, bytes);
    }
    signed char getSpecifierSeparator() const { return static_cast<signed char>(_items[SPECIFIER].tag); }
    uint16_t getSpecifierLength() const { return _items[SPECIFIER].bytes.length(); }
    const uint8_t* getSpecifierPtr() const { return _items[SPECIFIER].bytes.ptr(); }
    signed char getDestinationSeparator() const { return static_cast<signed char>(_items[DESTINATION].tag); }
    uint16_t getDestinationLength() const { return _items[DESTINATION].bytes.length(); }
    const uint8_t* getDestinationPtr() const { return _items[DESTINATION].bytes.ptr(); }
    uint8_t getFileAttributesType() const { return _items[FILE_ATTRIBUTES].tag; }
    uint16_t getFileAttributesLength() const { return _items[FILE_ATTRIBUTES].bytes.length(); }
    const uint8_t* getFileAttributesPtr() const { return _items[FILE_ATTRIBUTES].bytes.ptr(); }
    uint8_t getFileAnalysisInformationType() const { return _items[FILE_ANALYSIS_INFORMATION].tag; }
    uint16_t getFileAnalysisInformationLength() const { return _items[FILE_ANALYSIS_INFORMATION].bytes.length(); }
    const uint8_t* getFileAnalysisInformationPtr() const { return _items[FILE_ANALYSIS_INFORMATION].bytes.ptr(); }

    void setDeleteResultReason(uint16_t reason) {
        _reason = reason;
        _flags.set(FLAGS_DELETE_RESULT_REASON_);
    }
    uint16_t getDeleteResultReason() const { return _reason; }

    // Without copying and without touching the flags.
    void _set_spec(char separator, uint16_t length, const uint8_t* bytes) {
        _view(SPECIFIER, separator, length, bytes);
    }
    void _set_dest(char separator, uint16_t length, const uint8_t* bytes) {
        _view(DESTINATION, separator, length, bytes);
    }
    void _set_fattr(uint8_t type, uint16_t length, const uint8_t* bytes) {
        _view(FILE_ATTRIBUTES, static_cast<char>(type), length, bytes);
    }
    void _set_fainfo(uint8_t type, uint16_t length, const uint8_t* bytes) {
        _view(FILE_ANALYSIS_INFORMATION, static_cast<char>(type), length, bytes);
    }
    void _set_del_result_reason(uint16_t reason) { _reason = reason; }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(_content_length()); }
    // A body over the most one body holds is ZyrpStructException.
    void _fix2send() override;
    // A present item of length 0 is ZyrpStructException after the item
    // heads were written.
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // Items, heads and reason must lie inside the body: ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    enum Index { SPECIFIER, DESTINATION, FILE_ATTRIBUTES, FILE_ANALYSIS_INFORMATION, ITEMS };
    static constexpr uint8_t BITS[ITEMS] = {FLAGS_SPECIFIER_, FLAGS_DESTINATION_, FLAGS_FILE_ATTRIBUTES_,
                                            FLAGS_FILE_ANALYSIS_INFORMATION_};
    struct Item {
        uint8_t tag = 0;
        ZyrpStructBytes bytes;
    };

    void _set(Index i, char tag, uint16_t length, const void* bytes);
    void _view(Index i, char tag, uint16_t length, const uint8_t* bytes) {
        _items[i].tag = static_cast<uint8_t>(tag);
        _items[i].bytes.view(length, bytes);
    }
    size_t _content_length() const;
    void _trace(int line, bool sent) const;

    Item _items[ITEMS];
    uint16_t _reason = 0;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
