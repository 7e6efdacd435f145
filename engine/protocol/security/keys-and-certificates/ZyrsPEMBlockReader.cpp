/*
 * Pulls lines from a file or a memory stream and feeds them to a credential object until one block
 * is complete. A fetch opens the file if needed, looks for a line that starts a block, then loads
 * lines until the block reports that it is finished. The credential being filled is also the
 * pending result, so it has to be released or discarded before a fetch moves on. Once the end flag
 * is set, no further line is read.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsPEMBlockReader.h"

#include <openssl/crypto.h>

#include <utility>

#include "engine/runtime/string.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsPEMBlockReader";

// Only the kind is recognised while blocks are found; nothing is decrypted.
constexpr int32_t RECOGNISE_ONLY = 3;

}  // namespace

// The first matching group decides, so a block is tested as a private key before anything else.
ZyrsPEMBlockReader::Kind ZyrsPEMBlockReader::kindOf(const sefo::security::SefoPKITextEncodedCredential& block) {
    using C = sefo::security::SefoPKITextEncodedCredential;
    for (const std::string* signature :
         {&C::SIG_PRIVATE_KEY_, &C::SIG_RSA_PRIVATE_KEY_, &C::SIG_EC_PRIVATE_KEY_, &C::SIG_OPENSSH_PRIVATE_KEY_,
          &C::SIG_PUTTY_PRIVATE_KEY_2_, &C::SIG_PUTTY_PRIVATE_KEY_3_}) {
        if (block.hasSignature(*signature)) return Kind::PRIVATE_KEY;
    }
    for (const std::string* signature :
         {&C::SIG_PUBLIC_KEY_, &C::SIG_RSA_PUBLIC_KEY_, &C::SIG_OPENSSH_RFC4253_KEY_, &C::SIG_SSH2_PUBLIC_KEY_}) {
        if (block.hasSignature(*signature)) return Kind::PUBLIC_KEY;
    }
    if (block.hasSignature(C::SIG_CERT_) || block.hasSignature(C::SIG_TRUSTED_CERT_)) return Kind::CERTIFICATE;
    if (block.hasSignature(C::SIG_X509_CRL_)) return Kind::CRL;
    return Kind::OTHER;
}

ZyrsPEMBlockReader ZyrsPEMBlockReader::forFile(const std::string& path) {
    return ZyrsPEMBlockReader(path, nullptr);
}

ZyrsPEMBlockReader::TextStream::TextStream(const std::string& text) : std::istream(nullptr), _text(text) {
    // The get area points into _text itself, so the string must stay unchanged while the stream is
    // read. The reader holds the stream by unique_ptr, which keeps these pointers valid when the
    // reader is moved.
    setg(_text.data(), _text.data(), _text.data() + _text.size());
    // The null buffer given to the istream base set badbit; installing this object as the buffer
    // also clears that state.
    rdbuf(this);
}

ZyrsPEMBlockReader::TextStream::~TextStream() {
    OPENSSL_cleanse(_text.data(), _text.size());
}

const std::string& ZyrsPEMBlockReader::text() const {
    static const std::string none;
    return _text ? _text->text() : none;
}

ZyrsPEMBlockReader ZyrsPEMBlockReader::forText(const std::string& text) {
    return ZyrsPEMBlockReader("", std::make_unique<TextStream>(text));
}

ZyrsPEMBlockReader::ZyrsPEMBlockReader(std::string path, std::unique_ptr<TextStream> text)
    : _path(std::move(path)), _text(std::move(text)) {}

ZyrsPEMBlockReader::ZyrsPEMBlockReader(ZyrsPEMBlockReader&& other) noexcept
    : _path(std::move(other._path)),
      _file(std::exchange(other._file, nullptr)),
      _text(std::move(other._text)),
      _end(other._end),
      _pending(std::move(other._pending)) {}

ZyrsPEMBlockReader::~ZyrsPEMBlockReader() {
    if (_file != nullptr) std::fclose(_file);
    // Key files pass through the line buffer.
    OPENSSL_cleanse(_buffer, sizeof _buffer);
}

bool ZyrsPEMBlockReader::_readLine(std::string& line) {
    if (_end) return false;
    bool read = false;
    if (_file != nullptr) {
        _zyr::_rt::_getline(_file, line, read, _end, _buffer, static_cast<int>(sizeof _buffer));
    } else if (_text) {
        _zyr::_rt::_getline_str_is(*_text, line, read, _end, _buffer, sizeof _buffer);
    } else {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // The answer is whether a line was read, not whether the end was reached, so a line that
    // arrives together with the end still counts.
    return read;
}

bool ZyrsPEMBlockReader::_findBeginPEM(bool& finished) {
    if (_pending) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    for (;;) {
        std::string line;
        if (!_readLine(line)) return false;
        finished = false;
        _pending.reset(
            sefo::security::SefoPKITextEncodedCredential::createByLoadLine(line, finished, "", RECOGNISE_ONLY));
        if (_pending) return true;
    }
}

bool ZyrsPEMBlockReader::_findEndPEM() {
    bool finished = false;
    while (!finished) {
        std::string line;
        if (!_readLine(line)) return false;
        _pending->loadLine(line, finished);
    }
    return true;
}

ZyrsPEMBlockReader::Fetch ZyrsPEMBlockReader::fetch() {
    // After END_NOT_FOUND the incomplete block is still pending, so the next call answers
    // ALREADY_FOUND.
    if (_pending) return Fetch::ALREADY_FOUND;
    if (_file == nullptr && !_text) {
        if (_path.empty()) return Fetch::FILE_OPEN_FAILED;
        _file = std::fopen(_path.c_str(), "re");
        if (_file == nullptr) return Fetch::FILE_OPEN_FAILED;
    }
    bool finished = false;
    try {
        if (!_findBeginPEM(finished)) return Fetch::BEGIN_NOT_FOUND;
        // A block already finished by its first line skips the end search, which would otherwise
        // feed it lines that follow it.
        if (!finished && !_findEndPEM()) return Fetch::END_NOT_FOUND;
    } catch (const sefo::_rt::SefoException& e) {
        // A line that its block cannot take: the block is dropped, and the
        // next fetch goes on after it.
        _pending.reset();
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
    }
    return Fetch::FOUND;
}

sefo::security::SefoPKITextEncodedCredential* ZyrsPEMBlockReader::release() {
    return _pending.release();
}

void ZyrsPEMBlockReader::discard() {
    _pending.reset();
}

}  // namespace _zyr::security
