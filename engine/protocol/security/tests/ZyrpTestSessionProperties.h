/*
 * Backs the overridden getters with public fields, so a value a test changes is what the next call
 * returns. A passphrase request returns nothing itself: it leaves its answer in one shared string,
 * which getPassphrase hands out by reference and erasePassphrase empties. No member is locked, so
 * an object shared between threads needs outside synchronisation.
 */
#pragma once

#include <openssl/crypto.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"

namespace {

// Settings as a test sets them; pass-phrase questions are answered from a
// script and recorded.
class TestSessionProperties : public _zyr::proto::security::ZyrpSessionSecurityProperties {
public:
    bool pubKeyPrior = false;
    bool retry = true;
    // Only reported to the caller; requestPassphrase does not enforce it.
    int prompts = 3;
    bool localPassword = true;
    bool pam = true;
    bool pubKey = true;
    bool winLogon = true;
    bool eCurve = true;
    bool agent = false;
    bool pathBoundAgent = false;
    bool encrypted = true;
    std::string username = "alice";
    std::string hostname = "server.example.test";
    std::string passphrase;
    std::string sharedKey;
    // Answers given in turn to the questions; none left: no answer.
    std::vector<std::string> answers;
    struct Question {
        std::string prompt, prePrompt;
        bool keyFlag;
    };
    // Its size also picks the next answer, so clearing it restarts the script.
    std::vector<Question> asked;

    ~TestSessionProperties() override { OPENSSL_cleanse(passphrase.data(), passphrase.size()); }

    bool isPubKeyAuthenticationPrior() const override { return pubKeyPrior; }
    bool getAuthenticationRetrySupport() const override { return retry; }
    int getNumberOfPasswordPrompts() const override { return prompts; }
    bool isLocalPasswordAuthentication() const override { return localPassword; }
    bool isPamAuthentication() const override { return pam; }
    bool isPubKeyAuthentication() const override { return pubKey; }
    bool isWinLogonUserAuthentication() const override { return winLogon; }
    bool getECurvePubKeyAuthentication() const override { return eCurve; }
    bool getSshKeyAgentAuthentication() const override { return agent; }
    bool getPrivateKeyPathBoundSshKeyAgent() const override { return pathBoundAgent; }
    const std::string& getUsername() const override { return username; }
    const std::string& getRemoteHostname() const override { return hostname; }
    bool isMessageEncryptionDecided() const override { return encrypted; }
    std::string& getPassphrase() override { return passphrase; }
    void erasePassphrase() override {
        // Must precede clear(), which sets the size to zero and would leave nothing to overwrite.
        OPENSSL_cleanse(passphrase.data(), passphrase.size());
        passphrase.clear();
    }
    void requestPassphrase(const std::string& prompt, const std::string& prePrompt, bool keyFlag) override {
        asked.push_back({prompt, prePrompt, keyFlag});
        // The question is already recorded, hence the minus one: with two answers, the first call
        // takes answers[0], and the third finds 3 > 2 and leaves passphrase as it was.
        if (asked.size() <= answers.size()) passphrase = answers[asked.size() - 1];
    }
    void setSharedKey(const void* bytes, uint16_t length) override {
        // The explicit length keeps zero bytes inside the key; a later call replaces the earlier
        // key.
        sharedKey.assign(static_cast<const char*>(bytes), length);
    }
};

}  // namespace
