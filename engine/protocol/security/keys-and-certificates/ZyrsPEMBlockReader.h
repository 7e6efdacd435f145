#pragma once

#include <cstdio>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace sefo::security {
class SefoPKITextEncodedCredential;
}

namespace _zyr::security {

// Finds the key, certificate and CRL blocks of a text one at a time: from a
// file opened on first use or from a text held in memory, read line by line
// through a small fixed buffer. Text before, between and after blocks is
// skipped. The block found last stays pending until it is taken or dropped.
class ZyrsPEMBlockReader {
public:
    // The kind of a block, in the order in which the kinds are tested.
    enum class Kind { PRIVATE_KEY, PUBLIC_KEY, CERTIFICATE, CRL, OTHER };
    // What a fetch came to.
    enum class Fetch { ALREADY_FOUND, FILE_OPEN_FAILED, BEGIN_NOT_FOUND, END_NOT_FOUND, FOUND };

    static Kind kindOf(const sefo::security::SefoPKITextEncodedCredential& block);

    // The file form (the file is opened in mode "r" on the first fetch) and
    // the in-memory form over a copy of the text. The passphrase is not
    // used to find blocks.
    static ZyrsPEMBlockReader forFile(const std::string& path);
    static ZyrsPEMBlockReader forText(const std::string& text);

    ZyrsPEMBlockReader(ZyrsPEMBlockReader&&) noexcept;
    ZyrsPEMBlockReader& operator=(ZyrsPEMBlockReader&&) = delete;
    ~ZyrsPEMBlockReader();

    // Looks for the next block when none is pending. A failed open is tried
    // again by the next call; a block whose end line is missing stays
    // pending. A file form without a path opens nothing. A line that the
    // block being read refuses drops the block and throws SefoIOException.
    Fetch fetch();
    bool hasPending() const { return _pending != nullptr; }
    // Null when none is pending.
    const sefo::security::SefoPKITextEncodedCredential* pending() const { return _pending.get(); }
    // The pending block, handed to the caller (null when none).
    sefo::security::SefoPKITextEncodedCredential* release();
    void discard();
    // The whole text of the in-memory form; empty for the file form.
    const std::string& text() const;

private:
    // A stream over a private copy of a text, which is wiped when the stream
    // goes (the text may hold a private key).
    class TextStream : private std::streambuf, public std::istream {
    public:
        explicit TextStream(const std::string& text);
        ~TextStream() override;
        const std::string& text() const { return _text; }

    private:
        std::string _text;
    };

    ZyrsPEMBlockReader(std::string path, std::unique_ptr<TextStream> text);
    bool _readLine(std::string& line);
    bool _findBeginPEM(bool& finished);
    bool _findEndPEM();

    std::string _path;
    FILE* _file = nullptr;
    std::unique_ptr<TextStream> _text;
    bool _end = false;
    char _buffer[128] = {};
    std::unique_ptr<sefo::security::SefoPKITextEncodedCredential> _pending;
};

}  // namespace _zyr::security
