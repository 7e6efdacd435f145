// What the raw key-file readers report: a malformed file or a line too many
// raises an exception naming the reader, not one of its bases, and reading
// just for the signature writes the readers' own debug lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/_pki/private-keys/SefoRawOpenSSHPrivateKey.h"
#include "sefo/security/_pki/private-keys/SefoRawPuTTYVersion3PrivateKey.h"
#include "sefo/security/_pki/private-keys/SefoRawRSAPrivateKey.h"
#include "sefo/security/_pki/public-keys/SefoRawOpenSSHRFC4253PublicKey.h"
#include "sefo/security/_pki/public-keys/SefoRawSSH2PublicKey.h"

using sefo::_rt::SefoException;
using sefo::security::_pki::SefoPKIRawCredential;
using namespace sefo::security::_pki::key;

namespace {

const std::string NS = "sefo::security::_pki::key::";

// The throwing class of what fn raised, or a note that it raised nothing.
std::string thrower(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const SefoException& e) {
        return e.getClazzName();
    }
    return "(nothing thrown)";
}

std::mutex logMutex;
std::vector<std::pair<std::string, std::string>> logged;
void recordLine(const char* tag, uint64_t, int32_t, const char* text, bool) {
    std::lock_guard<std::mutex> g(logMutex);
    logged.emplace_back(tag, text);
}
const SEFOLogging kRecording = {recordLine, recordLine, recordLine, recordLine, recordLine,
                                recordLine, recordLine, recordLine, recordLine};

// The "load_line" debug lines that body wrote under tag.
std::vector<std::string> loadLineDebugLines(const std::string& tag, const std::function<void()>& body) {
    const uint8_t level = SEFOLogGetLevel();
    {
        std::lock_guard<std::mutex> g(logMutex);
        logged.clear();
    }
    SEFOLogSetLevel(2);
    SEFOLogSetCallbackLogging(&kRecording);
    body();
    SEFOLogSetCallbackLogging(nullptr);
    SEFOLogSetLevel(level);
    std::vector<std::string> lines;
    std::lock_guard<std::mutex> g(logMutex);
    for (const auto& [t, text] : logged) {
        if (t == tag && text.rfind("load_line", 0) == 0) {
            lines.push_back(text);
        }
    }
    return lines;
}

}  // namespace

TEST(SefoRawKeyReaders, MalformedFilesNameTheReader) {
    struct Case {
        const char* what;
        std::string text;
        const char* reader;
    };
    const Case cases[] = {
        {"RSA PEM, undecodable body", "-----BEGIN RSA PRIVATE KEY-----\n!!!!\n-----END RSA PRIVATE KEY-----\n",
         "SefoRawOpenSSLPrivateKey"},
        {"EC PEM, empty body", "-----BEGIN EC PRIVATE KEY-----\n-----END EC PRIVATE KEY-----\n",
         "SefoRawOpenSSLPrivateKey"},
        {"OpenSSH, undecodable body", "-----BEGIN OPENSSH PRIVATE KEY-----\n!!!!\n-----END OPENSSH PRIVATE KEY-----\n",
         "SefoRawOpenSSHPrivateKey"},
        {"PuTTY 2, undecodable public lines",
         "PuTTY-User-Key-File-2: ssh-ed25519\nEncryption: none\nComment: c\nPublic-Lines: 1\n!!!!\n",
         "SefoRawPuTTYPrivateKey"},
        {"PuTTY 3, undecodable public lines",
         "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: c\nPublic-Lines: 1\n!!!!\n",
         "SefoRawPuTTYPrivateKey"},
        {"RFC 4716, undecodable body", "---- BEGIN SSH2 PUBLIC KEY ----\n!!!!\n---- END SSH2 PUBLIC KEY ----\n",
         "SefoRawSSH2PublicKey"},
        {"RFC 4716, empty body", "---- BEGIN SSH2 PUBLIC KEY ----\nComment: c\n---- END SSH2 PUBLIC KEY ----\n",
         "SefoRawSSH2PublicKey"},
        {"one-line key, undecodable blob", "ssh-ed25519 !!!!\n", "SefoRawOpenSSHRFC4253PublicKey"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thrower([&] { delete SefoPKIRawCredential::createByTextEncoded(c.text, "", "", 0); }), NS + c.reader)
            << c.what;
    }
}

TEST(SefoRawKeyReaders, ALineAfterTheFileNamesTheReader) {
    struct Case {
        std::function<SefoPKIRawCredential*()> create;
        std::vector<std::string> file;
        const char* reader;
    };
    const Case cases[] = {
        {[] { return SefoRawRSAPrivateKey::createInstance("", 3); },
         {SefoRawRSAPrivateKey::BEGIN_LINE, "AAAA", SefoRawRSAPrivateKey::END_LINE},
         "SefoRawOpenSSLPrivateKey"},
        {[] { return SefoRawOpenSSHPrivateKey::createInstance("", 3); },
         {SefoRawOpenSSHPrivateKey::BEGIN_LINE, "AAAA", SefoRawOpenSSHPrivateKey::END_LINE},
         "SefoRawOpenSSHPrivateKey"},
        {[] { return SefoRawSSH2PublicKey::createInstance(3); },
         {SefoRawSSH2PublicKey::BEGIN_LINE, "AAAA", SefoRawSSH2PublicKey::END_LINE},
         "SefoRawSSH2PublicKey"},
        {[] { return SefoRawOpenSSHRFC4253PublicKey::createInstance(3); },
         {"ssh-ed25519 AAAA"},
         "SefoRawOpenSSHRFC4253PublicKey"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SefoPKIRawCredential> reader(c.create());
        bool finished = false;
        for (const std::string& line : c.file) {
            reader->loadLine(line, finished);
        }
        ASSERT_TRUE(finished) << c.reader;
        EXPECT_EQ(thrower([&] { reader->loadLine("extra", finished); }), NS + c.reader);
    }
}

TEST(SefoRawKeyReaders, DetectingTheSignatureWritesTheReadersDebugLines) {
    const std::vector<std::string> pem = loadLineDebugLines(NS + "SefoRawOpenSSLPrivateKey", [] {
        std::unique_ptr<SefoPKIRawCredential> reader(SefoRawRSAPrivateKey::createInstance("", 3));
        bool finished = false;
        for (const char* line : {SefoRawRSAPrivateKey::BEGIN_LINE, "AAAA", SefoRawRSAPrivateKey::END_LINE}) {
            reader->loadLine(line, finished);
        }
    });
    EXPECT_EQ(pem, (std::vector<std::string>{"load_line just_detect_sig ...", "load_line just_detect_sig ...",
                                             "load_line just_detect_sig ...", "load_line skipped [just_detect_sig]."}));

    const std::vector<std::string> putty = loadLineDebugLines(NS + "SefoRawPuTTYPrivateKey", [] {
        std::unique_ptr<SefoPKIRawCredential> reader(SefoRawPuTTYVersion3PrivateKey::createInstance("", 3));
        bool finished = false;
        reader->loadLine("PuTTY-User-Key-File-3: ssh-ed25519", finished);
        reader->loadLine("Encryption: none", finished);
    });
    EXPECT_EQ(putty, (std::vector<std::string>{"load_line [just_detect_sig] ...", "load_line [just_detect_sig] ..."}));
}
