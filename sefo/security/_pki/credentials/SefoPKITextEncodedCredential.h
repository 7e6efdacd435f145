#pragma once

#include <cstdint>
#include <string>

namespace sefo::security::_pki {
class SefoPKIRawCredential;
}

namespace sefo::security {

// One key or certificate block found in a text: its kind (by its opening
// signature) and its collected text, for the classes that parse it. A reader
// offers lines to createByLoadLine until one opens a block, feeds the
// credential with loadLine until it is complete, then takes its content.
class SefoPKITextEncodedCredential {
public:
    // The opening signature of each kind of block; getSignature answers one of
    // these whatever the letter case of the block's own first line.
    static const std::string SIG_PRIVATE_KEY_;
    static const std::string SIG_RSA_PRIVATE_KEY_;
    static const std::string SIG_EC_PRIVATE_KEY_;
    static const std::string SIG_PUBLIC_KEY_;
    static const std::string SIG_RSA_PUBLIC_KEY_;
    static const std::string SIG_CERT_;
    static const std::string SIG_TRUSTED_CERT_;
    static const std::string SIG_X509_CRL_;
    static const std::string SIG_OPENSSH_PRIVATE_KEY_;
    // Every one-line OpenSSH public key, whatever its key type.
    static const std::string SIG_OPENSSH_RFC4253_KEY_;
    static const std::string SIG_PUTTY_PRIVATE_KEY_2_;
    static const std::string SIG_PUTTY_PRIVATE_KEY_3_;
    static const std::string SIG_SSH2_PUBLIC_KEY_;

    // A new credential (owned by the caller) that has taken the line when it
    // opens a known block; finished tells whether the block is complete
    // already. Null, with finished untouched, when the line opens no block.
    static SefoPKITextEncodedCredential* createByLoadLine(const std::string& line, bool& finished,
                                                          const std::string& passphrase, int32_t loadMode);

    // A complete credential from a whole text; never null. An unknown block,
    // another kind than a non-empty expected signature (ignoring case), or a
    // text that ends early gives SefoIllegalArgumentException.
    static SefoPKITextEncodedCredential* createByContent(const std::string& text, const std::string& expectedSignature,
                                                         const std::string& passphrase, int32_t loadMode);

    SefoPKITextEncodedCredential(const SefoPKITextEncodedCredential&) = delete;
    SefoPKITextEncodedCredential& operator=(const SefoPKITextEncodedCredential&) = delete;
    virtual ~SefoPKITextEncodedCredential();

    // Feeds the next line; finished is set once the closing line was taken.
    void loadLine(const std::string& line, bool& finished);
    // True when the block's opening signature equals the text, ignoring ASCII
    // case (an equality test, not a prefix test).
    bool hasSignature(const std::string& signature) const;
    const std::string& getSignature() const;
    // Every line taken so far, each followed by "\n".
    const std::string& getContent() const;

private:
    // Takes ownership of raw; deletes it when the wrapper cannot be made.
    static SefoPKITextEncodedCredential* _wrap(sefo::security::_pki::SefoPKIRawCredential* raw);
    explicit SefoPKITextEncodedCredential(sefo::security::_pki::SefoPKIRawCredential* raw) noexcept;
    void _checkRawCred() const;

    sefo::security::_pki::SefoPKIRawCredential* _rawCred = nullptr;
};

}  // namespace sefo::security
