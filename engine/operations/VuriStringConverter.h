#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/session/ZyrpSessionStringConverter.h"

namespace _zyr::driver {

// Converts names between the host's character encoding and the transfer
// encoding negotiated for the session, for every path and name that crosses
// the wire. Equal byte encodings, by whatever name, are copied unchanged; otherwise the text is
// decoded and encoded again through ICU, and text that one side cannot
// represent is refused. Holds only its names after construction, so several
// threads may use one converter.
class VuriStringConverter : public _zyr::proto::ZyrpSessionStringConverter {
public:
    static const std::string US_ASCII_;
    static const std::string UTF8_;
    static const std::string UTF16_;
    static const std::string UTF32_;

    VuriStringConverter() = default;
    // The transfer encoding by its code on the wire: UTF-8, UTF-16LE,
    // UTF-32LE or US-ASCII; any other code throws
    // SefoIllegalArgumentException.
    VuriStringConverter(const std::string& hostEncoding, uint16_t transferEncoding);
    VuriStringConverter(const VuriStringConverter& other) = default;
    VuriStringConverter& operator=(const VuriStringConverter& other) = default;
    ~VuriStringConverter() override;

    // The host text up to its first zero byte in the transfer encoding; a
    // new string owned by the caller. Text that cannot be converted, or a
    // result beyond 65,535 bytes, throws VuriException marked thrown by
    // another reason; a wide host encoding throws SefoIllegalStateException.
    _zyr::proto::ZyrpString* convert(const std::string& text) const override;
    // The transfer bytes as host text, up to the first zero byte; failures
    // as for convert.
    std::string invert(const _zyr::proto::ZyrpString& text) const override;
    // The transfer bytes as host text, a zero byte kept where the peer put
    // one, so that a name holding one can be refused rather than cut short.
    std::string invertWhole(const _zyr::proto::ZyrpString& text) const;
    // The same of bytes as the peer's message holds them, uncopied.
    std::string invertWhole(std::string_view bytes) const;

    const std::string& getHostEncoding() const { return _hostEncoding; }
    const std::string& getTransferEncoding() const { return _transferEncoding; }

    bool _isIdentity() const;
    // Identity, or two names of one byte encoding ("UTF-8" and "UTF8"):
    // the bytes are copied as they are, so a file name that is no
    // well-formed text in it still crosses unchanged.
    bool _isSameByteEncoding() const { return _sameByteEncoding; }
    bool _isIdentityAsWide() const;
    // UTF16 and UTF32 in any letter case, with or without the hyphen.
    static bool _isWideEncoding(const std::string& name);
    // The bytes up to the first zero byte.
    static std::string _toSringFromBytes(const uint8_t* bytes, size_t length);

private:
    void _checkHost() const;
    bool _judgeSameByteEncoding() const;

    std::string _hostEncoding;
    std::string _transferEncoding;
    std::string _hostLocale;
    std::string _transferLocale;
    // Judged once from the names, which never change after construction:
    // every name and path that crosses asks both.
    bool _hostWide = false;
    bool _sameByteEncoding = true;
};

}  // namespace _zyr::driver
