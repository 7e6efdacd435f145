#pragma once

#include <openssl/crypto.h>

#include <string>
#include <utility>

namespace _zyr::auth {

// A key file that the key-file finder handed out: the path it was found at
// (empty for the key-resolver command's output), the text read from the
// checked descriptor and the passphrase for its encrypted keys. Reading the
// text through the descriptor that was checked leaves no window in which
// the path could be swapped for another file. Text and passphrase are
// wiped with the object.
class ZyrsaFoundKeyFile {
public:
    ZyrsaFoundKeyFile(std::string path, std::string text, std::string passphrase)
        : _path(std::move(path)), _text(std::move(text)), _passphrase(std::move(passphrase)) {}
    ~ZyrsaFoundKeyFile() {
        OPENSSL_cleanse(_text.data(), _text.size());
        OPENSSL_cleanse(_passphrase.data(), _passphrase.size());
    }
    ZyrsaFoundKeyFile(const ZyrsaFoundKeyFile&) = delete;
    ZyrsaFoundKeyFile& operator=(const ZyrsaFoundKeyFile&) = delete;

    const std::string& getPath() const noexcept { return _path; }
    const std::string& getText() const noexcept { return _text; }
    const std::string& getPassphrase() const noexcept { return _passphrase; }

private:
    std::string _path;
    std::string _text;
    std::string _passphrase;
};

}  // namespace _zyr::auth
