// Reads outside text as key and certificate blocks: whole-text loading in
// load mode 3 and in load mode 0 with an empty passphrase, and a line-by-line
// scan for every block. Malformed text must end in an engine exception,
// never a crash, a hang or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"

using sefo::security::SefoPKITextEncodedCredential;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string passphrase;
    for (const int mode : {3, 0}) {
        try {
            std::unique_ptr<SefoPKITextEncodedCredential> c(
                SefoPKITextEncodedCredential::createByContent(text, "", passphrase, mode));
            if (c->getContent().empty() || c->getSignature().empty()) {
                __builtin_trap();
            }
        } catch (const sefo::_rt::SefoException&) {}
    }

    std::unique_ptr<SefoPKITextEncodedCredential> current;
    bool finished = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        try {
            if (!current) {
                finished = false;
                current.reset(SefoPKITextEncodedCredential::createByLoadLine(line, finished, passphrase, 3));
            } else {
                current->loadLine(line, finished);
            }
            if (current && finished) {
                current.reset();
            }
        } catch (const sefo::_rt::SefoException&) {
            current.reset();
        }
    }
    return 0;
}
