#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <openssl/crypto.h>

namespace _zyr::proto::interaction {

// A text that holds a secret (a passphrase, a proxy password, an answer read
// from the console): its characters are overwritten with zeros when it is
// cut or destroyed.
class ZyrpWipedString {
public:
    ZyrpWipedString() = default;
    explicit ZyrpWipedString(std::string_view text) : _text(text) {}
    ZyrpWipedString(const ZyrpWipedString& other) : _text(other._text) {}
    ZyrpWipedString& operator=(const ZyrpWipedString&) = delete;
    ~ZyrpWipedString() { OPENSSL_cleanse(_text.data(), _text.size()); }

    const std::string& str() const { return _text; }
    // Keeps the first length characters and wipes the rest.
    void truncate(size_t length) {
        if (length >= _text.size()) return;
        OPENSSL_cleanse(_text.data() + length, _text.size() - length);
        _text.resize(length);
    }

private:
    std::string _text;
};

}  // namespace _zyr::proto::interaction
