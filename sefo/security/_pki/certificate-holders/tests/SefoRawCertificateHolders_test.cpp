#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/_pki/certificate-holders/SefoRawCertificate.h"
#include "sefo/security/_pki/certificate-holders/SefoRawTrustedCertificate.h"
#include "sefo/security/_pki/certificate-holders/SefoRawX509CRL.h"

namespace {

using sefo::security::_pki::SefoPKIRawCredential;
using namespace sefo::security::_pki::cert;

struct Holder {
    const char* name;
    std::function<SefoPKIRawCredential*()> create;
    std::string begin;
    std::string end;
    std::string foreignEnd;  // the END line of another kind
    std::string base;        // the class that refuses the private-key getters
    std::string clazz;       // the holder's own class, which refuses a line too many
};

const std::vector<Holder>& holders() {
    static const std::vector<Holder> all = {
        {"certificate", [] { return SefoRawCertificate::createInstance(); }, "-----BEGIN CERTIFICATE-----",
         "-----END CERTIFICATE-----", "-----END TRUSTED CERTIFICATE-----",
         "sefo::security::_pki::cert::SefoRawBaseCertificate", "sefo::security::_pki::cert::SefoRawCertificate"},
        {"trusted", [] { return SefoRawTrustedCertificate::createInstance(); }, "-----BEGIN TRUSTED CERTIFICATE-----",
         "-----END TRUSTED CERTIFICATE-----", "-----END CERTIFICATE-----",
         "sefo::security::_pki::cert::SefoRawBaseCertificate", "sefo::security::_pki::cert::SefoRawTrustedCertificate"},
        {"crl", [] { return SefoRawX509CRL::createInstance(); }, "-----BEGIN X509 CRL-----", "-----END X509 CRL-----",
         "-----END CERTIFICATE-----", "sefo::security::_pki::cert::SefoRawBaseCRL",
         "sefo::security::_pki::cert::SefoRawX509CRL"},
    };
    return all;
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(RawCertificateHolders, CollectTheBlockUpToItsEndLine) {
    for (const Holder& h : holders()) {
        SCOPED_TRACE(h.name);
        std::unique_ptr<SefoPKIRawCredential> holder(h.create());
        EXPECT_EQ(holder->getSignature(), h.begin);
        // Made by sefo/security/_pki/tests/make-fixtures.sh (certificate_line).
        const std::vector<std::string> lines = {h.begin, "MIIBszCCAVmgAwIBAgIUJ", h.foreignEnd, "Zm9vYmFy", h.end};
        std::string expected;
        for (size_t i = 0; i < lines.size(); ++i) {
            bool finished = true;
            holder->loadLine(lines[i], finished);
            expected += lines[i] + "\n";
            EXPECT_EQ(finished, i + 1 == lines.size()) << lines[i];
            EXPECT_FALSE(holder->hasDecryptedBinaryPrivateKey());
        }
        EXPECT_EQ(holder->getTextEncoded(), expected);

        // A complete holder refuses more lines and keeps its content.
        bool finished = false;
        try {
            holder->loadLine("extra", finished);
            ADD_FAILURE() << "a line after the end line was taken";
        } catch (const sefo::_rt::SefoIllegalStateException& e) {
            EXPECT_EQ(e.getClazzName(), h.clazz);
            EXPECT_EQ(e.getLineNumber(), 58);
        }
        EXPECT_EQ(holder->getTextEncoded(), expected);
        const std::vector<std::pair<std::function<void()>, int>> privateKeyGetters = {
            {[&] { holder->getDecryptedBinaryPrivateKeyPtr(); }, 47},
            {[&] { holder->getDecryptedBinaryPrivateKeyLength(); }, 51},
        };
        for (const auto& [get, line] : privateKeyGetters) {
            try {
                get();
                ADD_FAILURE() << "a private key was handed out";
            } catch (const sefo::_rt::SefoIllegalStateException& e) {
                EXPECT_EQ(e.getClazzName(), h.base);
                EXPECT_EQ(e.getLineNumber(), line);
            }
        }
    }
}

TEST(RawCertificateHolders, EndLineMatchesIgnoringCaseButNotBlanks) {
    for (const Holder& h : holders()) {
        SCOPED_TRACE(h.name);
        std::unique_ptr<SefoPKIRawCredential> holder(h.create());
        bool finished = true;
        holder->loadLine(h.begin, finished);
        holder->loadLine(h.end + "\r", finished);
        EXPECT_FALSE(finished);
        holder->loadLine(h.end + " ", finished);
        EXPECT_FALSE(finished);
        holder->loadLine(lower(h.end), finished);
        EXPECT_TRUE(finished);
    }
}

}  // namespace
