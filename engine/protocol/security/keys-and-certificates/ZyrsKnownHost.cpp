/*
 * Turns one line of a known-hosts file into an entry and builds such an entry from a host name and
 * an RSA public key. Both ways fill the same fields: host name, key type, base64 key and the whole
 * line as description. An entry made from a key can therefore be compared with a loaded one
 * through equals or sameKey, which work on the text and decode no key.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"

#include <strings.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsEncoded.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsKnownHost";

// The base64 body of an "RSA PUBLIC KEY" block, without marker lines and
// line breaks.
constexpr int RSA_PUBLIC_KEY_BASE64 = 0x24;

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Characters that would split or end a line of the file, or hide in it.
bool breaksLine(const std::string& hostname) {
    // The bytes are read as unsigned, so those from 0x80 up, as in UTF-8 names, pass; as negative
    // signed values they would fall under the first test.
    for (unsigned char c : hostname) {
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

std::string rsaPublicKeyBase64(const sefo::security::key::SefoPublicKey& key) {
    const std::vector<unsigned char> der = encodedOf(key);
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(der.data(), der.size()));
    size_t required = 0;
    // The first call has no buffer and serves to learn the size, which normally arrives through
    // the exception. The second call fills the text, and the length it returns cuts off what was
    // not used.
    try {
        required = spec->getEncodedAsPEM(RSA_PUBLIC_KEY_BASE64, nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    std::string text(required, '\0');
    text.resize(spec->getEncodedAsPEM(RSA_PUBLIC_KEY_BASE64, text.data(), text.size()));
    return text;
}

}  // namespace

const std::string ZyrsKnownHost::TYPE_PUBKEY_RSA_ = "zyr-rsa";

std::string ZyrsKnownHost::hostnameOf(const std::string& host, uint16_t port, uint16_t defaultPort) {
    // With default port 22, host "gate" stays "gate" for port 22 or 0 and becomes "[gate]:2222"
    // for port 2222. Lookups must use the same form, since the port is part of the compared name.
    if (port == 0 || port == defaultPort) return host;
    return "[" + host + "]:" + std::to_string(port);
}

ZyrsKnownHost* ZyrsKnownHost::createInstance(const std::string& hostname,
                                             const sefo::security::key::SefoPublicKey& key) {
    if (hostname.empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Host name for the given host key is empty.");
    }
    // The name becomes the first field of a space-separated line, so a space in it would shift the
    // key type and key into the wrong fields when the line is loaded again.
    if (breaksLine(hostname)) {
        throw sefo::_rt::SefoIllegalArgumentException(
            CLAZZ, __LINE__, "Host name for the given host key has white space or control characters.");
    }
    if (strcasecmp(key.getAlgorithm().c_str(), "RSA") != 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "An algorithm of the give host key is not RSA.");
    }
    std::unique_ptr<ZyrsKnownHost> entry;
    try {
        entry.reset(new ZyrsKnownHost());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    entry->_hostname = hostname;
    entry->_publicKeyType = TYPE_PUBKEY_RSA_;
    entry->_publicKeyAsBase64 = rsaPublicKeyBase64(key);
    // Single spaces join the three fields, which is the layout that _load splits again.
    entry->_description = hostname + " " + TYPE_PUBKEY_RSA_ + " " + entry->_publicKeyAsBase64;
    return entry.release();
}

ZyrsKnownHost* ZyrsKnownHost::createByLoad(const char* line) {
    // A null line counts as blank, and a blank line gives null instead of an exception. Only
    // spaces and tabs are trimmed, so the caller has to strip the line break, or it would stick to
    // the last field.
    std::string text = line != nullptr ? line : "";
    size_t begin = 0;
    while (begin < text.size() && isSpaceOrTab(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && isSpaceOrTab(text[end - 1])) --end;
    if (begin == end) return nullptr;
    std::unique_ptr<ZyrsKnownHost> entry;
    try {
        entry.reset(new ZyrsKnownHost());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    entry->_load(text.substr(begin, end - begin));
    return entry.release();
}

void ZyrsKnownHost::_load(const std::string& trimmed) {
    _description = trimmed;
    // Only the space character separates fields; a tab belongs to its field.
    std::vector<std::string> fields;
    // Runs of spaces count as one separator: "gate  zyr-rsa AAAA" gives three fields. With a tab
    // after "gate" the first field would be "gate", the tab and "zyr-rsa" together, and the type
    // check would fail on "AAAA".
    for (size_t i = 0; i < trimmed.size();) {
        if (trimmed[i] == ' ') {
            ++i;
            continue;
        }
        const size_t next = trimmed.find(' ', i);
        const size_t stop = next == std::string::npos ? trimmed.size() : next;
        fields.push_back(trimmed.substr(i, stop - i));
        i = stop;
    }
    if (fields.empty()) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Host name was not found in an entry of known_hosts.");
    }
    _hostname = fields[0];
    // Each field is checked before the next is looked for, so the exception names the first thing
    // wrong with the line. Exactly three fields are accepted; a trailing comment is refused.
    if (fields.size() < 2) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Public key type was not found in an entry of known_hosts.");
    }
    if (strcasecmp(fields[1].c_str(), TYPE_PUBKEY_RSA_.c_str()) != 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__,
                                        "Public key type is not 'zyr-rsa' in an entry of known_hosts.");
    }
    _publicKeyType = fields[1];
    if (fields.size() < 3) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__,
                                        "Public key in base64 was not found in an entry of known_hosts.");
    }
    _publicKeyAsBase64 = fields[2];
    if (fields.size() > 3) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Further field is found in an entry of known_hosts.");
    }
}

bool ZyrsKnownHost::equals(const ZyrsKnownHost& other) const {
    // Host names match without regard to case, but the port form must agree: "gate" and
    // "[gate]:2222" are different hosts.
    return strcasecmp(_hostname.c_str(), other._hostname.c_str()) == 0 && sameKey(other);
}

bool ZyrsKnownHost::sameKey(const ZyrsKnownHost& other) const {
    // The base64 text must match exactly, because upper and lower case letters stand for different
    // values there. The host name is left out, so one key can be recognised under several hosts.
    return strcasecmp(_publicKeyType.c_str(), other._publicKeyType.c_str()) == 0 &&
           _publicKeyAsBase64 == other._publicKeyAsBase64;
}

}  // namespace _zyr::security
