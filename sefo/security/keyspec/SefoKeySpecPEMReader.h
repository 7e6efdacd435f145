#pragma once

#include <cstddef>
#include <string>

namespace sefo::security::keyspec {

class SefoEncodedKeySpec;

// Turns the text of a key file into the encoding of one encoded-key
// class: recognises the text by its first line, picks the converter's PEM
// type code from the class's table and lets the DER converter produce the
// bytes. Shared by the three encoded-key classes.
class SefoKeySpecPEMReader {
public:
    // What the class produces from the recognised text.
    enum class Output { PKCS8, X509, RFC4253 };

    // One row of a class's table: the credential signature and the PEM type
    // code handed to the converter.
    struct Row {
        const std::string* signature;
        int pemType;
    };

    // The produced encoding (C heap, wiped and freed by the destructor) and
    // the algorithm name of the key.
    struct Result {
        unsigned char* bytes = nullptr;
        size_t length = 0;
        std::string algorithm;
        Result() = default;
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
        ~Result();
    };

    // Raises SefoIllegalArgumentException (naming clazz) when the text is of a
    // kind the table does not hold; errors of the credential and the
    // converter pass on unchanged.
    // The PEM text of an encoded key's encoding; the PEM type code is
    // genericType with option bit 0x10, else rsaType with bit 0x20, else
    // SefoIllegalArgumentException. Bit 0x01 keeps the begin and end lines,
    // bit 0x01 or 0x02 keeps a line feed after each line.
    static size_t encodedAsPEM(const char* clazz, const SefoEncodedKeySpec& keySpec, int options, int genericType,
                               int rsaType, char* output, size_t size);

    static void read(const char* clazz, const void* text, size_t length, const std::string& passphrase, const Row* rows,
                     size_t rowCount, Output output, Result& result);
};

}  // namespace sefo::security::keyspec
