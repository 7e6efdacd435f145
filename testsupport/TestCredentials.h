#pragma once
// The key and self-signed certificate (naming 127.0.0.1) that the tests'
// servers present, and a second pair that trusts nothing of the first
// ("key.pem", "cert.pem", "other-key.pem", "other.pem"), made by openssl
// once for the build tree: an RSA key costs openssl about a third of a
// second, which every test that started a server paid.
#include <string>

namespace zyrtest {

// Copies the four files into dir; false when the build made none (openssl
// was missing when it was configured).
bool copyTestCredentials(const std::string& dir);

}  // namespace zyrtest
