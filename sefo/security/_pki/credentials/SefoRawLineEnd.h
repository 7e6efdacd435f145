#pragma once

#include <openssl/crypto.h>

#include <string>

#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::key {

// Line-end handling shared by the key-file readers: a line taken from a file
// with CR LF line ends still carries its CR, and the readers treat CR LF as
// one line end, so such a line is read without that CR.
class SefoRawLineEnd {
public:
    static bool endsWithCR(const std::string& line) noexcept { return !line.empty() && line.back() == '\r'; }

    // Runs body with the line without its trailing CR. The temporary copy may
    // hold key text, so it is wiped before it is released.
    template <class Body>
    static void withoutCR(const std::string& line, Body&& body) {
        std::string copy(line, 0, line.size() - 1);
        sefo::_rt::SefoScopeGuard wipe([&] { OPENSSL_cleanse(copy.data(), copy.size()); });
        body(copy);
    }
};

}  // namespace sefo::security::_pki::key
