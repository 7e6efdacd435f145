/*
 * Copies the fields of a create or connect request into the tools API's property objects. Each
 * request field carries an unset flag; a small helper per field type calls the given setter only
 * for a set value and then traces the field, so an unset one leaves the property as it was.
 * Algorithm lists and environment variable modifiers are stricter: an empty list or a refused
 * modifier ends the connect setup with a nonzero result. Properties applied up to that point stay
 * applied, so the object is complete only when the result is 0.
 */
#include "_zyr/_pi/terminal/zyr_terminal_connect_prop_setup.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <string>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "engine/tools-api/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/ZyrTerminalProperties.h"

namespace _zyr::_pi::terminal {

namespace {

const char CREATE_TAG[] = "_zyr/_pi/terminal/zyr_terminal_create";
const char CONNECT_TAG[] = "_zyr/_pi/terminal/zyr_terminal_connect";

// The field rule: apply a set value, trace the value and its flag.
template <class Setter>
void applyBool(const char* tag, const char* name, const ZYRTPIPC_DataArgBool& field, Setter set) {
    // Any nonzero value counts as true, while the trace shows the number as it came.
    if (!field.unset) set(field.value != 0);
    // __LINE__ is this helper's own line, the same for every field, so it is the name that tells
    // the fields apart in the log.
    trace(tag, __LINE__, "%s : %d(%d)", name, field.value, field.unset);
}
template <class Setter>
void applyUint16(const char* tag, const char* name, const ZYRTPIPC_DataArgUint16& field, Setter set) {
    if (!field.unset) set(field.value);
    trace(tag, __LINE__, "%s : %u(%d)", name, field.value, field.unset);
}
template <class Setter>
void applyUint32(const char* tag, const char* name, const ZYRTPIPC_DataArgUint32& field, Setter set) {
    if (!field.unset) set(field.value);
    trace(tag, __LINE__, "%s : %u(%d)", name, field.value, field.unset);
}
template <class Setter>
void applyUint64(const char* tag, const char* name, const ZYRTPIPC_DataArgUint64& field, Setter set) {
    if (!field.unset) set(field.value);
    trace(tag, __LINE__, "%s : %llu(%d)", name, static_cast<unsigned long long>(field.value), field.unset);
}
template <class Setter>
void applyText(const char* tag, const char* name, const ZYRTPIPC_DataArgNTS& field, Setter set) {
    // Both the flag and the pointer have to allow it: a null text is skipped even when it is
    // marked as set, and an empty text is applied as an empty string.
    if (!field.unset && field.value != nullptr) set(std::string(field.value));
    // A null pointer must not reach the %s below, so it gets a line of its own.
    if (field.value == nullptr) {
        trace(tag, __LINE__, "%s : null(%d)", name, field.unset);
    } else {
        trace(tag, __LINE__, "%s : %s(%d)", name, field.value, field.unset);
    }
}
// A text that must not reach the log: only whether one was given.
template <class Setter>
void applySecret(const char* tag, const char* name, const ZYRTPIPC_DataArgNTS& field, Setter set) {
    if (!field.unset && field.value != nullptr) {
        std::string value(field.value);
        set(value);
        // A plain memset on a string that is about to be destroyed may be optimized away;
        // OPENSSL_cleanse is made to stay. It has to come after the setter, which still reads the
        // value.
        OPENSSL_cleanse(value.data(), value.size());
    }
    if (field.value == nullptr) {
        trace(tag, __LINE__, "%s : null(%d)", name, field.unset);
    } else {
        // Prints the pointer, not the text: the log shows that a value came without showing what
        // it was.
        trace(tag, __LINE__, "%s : 0x%p(%d)", name, static_cast<const void*>(field.value), field.unset);
    }
}

// One algorithm list replaces the property's; false when it is empty.
template <class Clear, class Add>
bool applyList(const char* name, const ZYRTPIPC_DataArgSeqUint16& list, Clear clear, Add add) {
    // Tested before clear(), so an empty list leaves the property's present algorithms alone.
    if (list.count == 0) return false;
    clear();
    for (int i = 0; i < list.count; ++i) {
        // Added in the order of the request, with duplicates passed on as they come.
        add(list.values[i]);
        trace(CONNECT_TAG, __LINE__, "%s[%d] = %d", name, i, list.values[i]);
    }
    return true;
}

// The blank-separated words of a modifier text.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    // Runs of blanks count as one separator: for "get  LANG" the first word ends at 3, the next
    // search finds 5, and the words are "get" and "LANG". Only the space character separates, so a
    // tab stays inside its word, and a text of blanks alone gives no words.
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end;
    }
    return words;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// "set FLAG NAME VALUE", "unset FLAG NAME [VALUE]" or "get NAME"; false
// when the text is refused.
bool addModifier(zyr::terminal::ZyrTerminalConnectProperties& properties, const char* text) {
    // As the text is split at blanks, neither a name nor a value can contain one. The word counts
    // are checked before any word is read by its index.
    const std::vector<std::string> words = wordsOf(text);
    if (words.empty()) {
        trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 2, %s", text);
        return false;
    }
    uint8_t mode = 0;
    bool overwrite = false;
    std::string name;
    std::string value;
    if (equalsIgnoringCase(words[0], "set")) {
        if (words.size() < 2) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 3");
            return false;
        }
        if (words.size() < 3) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 5");
            return false;
        }
        if (words.size() < 4) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 6");
            return false;
        }
        mode = 1;
        // Only "ow", in any letter case, turns overwriting on; another word here is accepted and
        // means false. "set ow LANG C" gives mode 1, overwrite true, name "LANG" and value "C".
        overwrite = equalsIgnoringCase(words[1], "ow");
        name = words[2];
        value = words[3];
    } else if (equalsIgnoringCase(words[0], "unset")) {
        if (words.size() < 2) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 4");
            return false;
        }
        if (words.size() < 3) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 5");
            return false;
        }
        mode = 2;
        // The word at index 1 has to be there but is not looked at, so "unset x LANG" gives the
        // name "LANG" and an empty value.
        name = words[2];
        if (words.size() > 3) value = words[3];
    } else if (equalsIgnoringCase(words[0], "get")) {
        if (words.size() < 2) {
            trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 5");
            return false;
        }
        mode = 3;
        // There is no flag word in this form, so the name already stands at index 1.
        name = words[1];
    } else {
        return false;
    }
    // An exception from the property becomes a plain refusal here, so the caller handles it like a
    // malformed text.
    try {
        properties.addEnvironmentVariableModifier(mode, overwrite, name, value);
    } catch (...) {
        trace(CONNECT_TAG, __LINE__, "add_env_var_mod failure 7");
        return false;
    }
    return true;
}

}  // namespace

// Returns 22 for a null argument, before anything is traced or set, and 0 otherwise. No field is
// mandatory: a request with all of them unset leaves the properties unchanged and still returns 0.
uint16_t zyr_terminal_create_prop_setup(zyr::terminal::ZyrTerminalProperties* p,
                                        const __ZYRTPIPC_CMD_REQ_TERM_CREATE* r) {
    if (p == nullptr || r == nullptr) return 22;
    trace(CREATE_TAG, __LINE__, "prop_setup");
    applyText(CREATE_TAG, "application_name", r->application_name,
              [&](const std::string& v) { p->setApplicationName(v); });
    applyText(CREATE_TAG, "statistics_log_path", r->statistics_log_path,
              [&](const std::string& v) { p->setStatisticsLogPath(v); });
    applyBool(CREATE_TAG, "statistics_log_application", r->statistics_log_application,
              [&](bool v) { p->setStatisticsLogApplication(v); });
    applyBool(CREATE_TAG, "statistics_log_transport", r->statistics_log_transport,
              [&](bool v) { p->setStatisticsLogTransport(v); });
    return 0;
}

uint16_t zyr_terminal_connect_prop_setup(zyr::terminal::ZyrTerminalConnectProperties* p,
                                         const __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START* r) {
    if (p == nullptr || r == nullptr) return 22;
    const char* const T = CONNECT_TAG;
    trace(T, __LINE__, "prop_setup");
    // Host and port go to the property in one call, so they are applied together or not at all.
    // With only one of them set, nothing is changed and neither is traced.
    if (!r->host.unset && !r->port.unset && r->host.value != nullptr) {
        trace(T, __LINE__, "host : %s(%d)", r->host.value, 0);
        trace(T, __LINE__, "port : %u(%d)", r->port.value, r->port.unset);
        p->setHost(r->host.value, r->port.value);
    }
    // The three lists are mandatory and are handled in this order, stopping at the first empty
    // one. If digest_method is empty, the crypt methods are already replaced and the encodings are
    // still untouched.
    if (!applyList(
            "crypt_method", r->crypt_method, [&] { p->clearCryptMethods(); },
            [&](uint16_t v) { p->addCryptMethod(v); }) ||
        !applyList(
            "digest_method", r->digest_method, [&] { p->clearDigestMethods(); },
            [&](uint16_t v) { p->addDigestMethod(v); }) ||
        !applyList(
            "transport_char_encoding", r->transport_char_encoding, [&] { p->clearTransportCharacterEncodings(); },
            [&](uint16_t v) { p->addTransportCharacterEncoding(v); })) {
        return 22;
    }
    applyUint32(T, "transport_timeout", r->transport_timeout, [&](uint32_t v) { p->setTransportTimeout(v); });
    applyBool(T, "require_server_cert_security", r->require_server_cert_security,
              [&](bool v) { p->setRequireServerCertSecurity(v); });
    applyBool(T, "reject_fallback_server_cert_security", r->reject_fallback_server_cert_security,
              [&](bool v) { p->setRejectFallbackServerCertSecurity(v); });
    applyBool(T, "ocsp_revocation_enabled", r->ocsp_revocation_enabled,
              [&](bool v) { p->setOCSPRevocationEnabled(v); });
    // The request carries unsigned numbers where the property takes signed ones. The cast keeps
    // the bits, so 4294967295 arrives as -1; the other signed settings below work the same way.
    applyUint32(T, "strict_host_key_checking", r->strict_host_key_checking,
                [&](uint32_t v) { p->setStrictHostKeyChecking(static_cast<int32_t>(v)); });
    applyBool(T, "local_password_authentication", r->local_password_authentication,
              [&](bool v) { p->setLocalPasswordAuthentication(v); });
    applyBool(T, "pam_authentication", r->pam_authentication, [&](bool v) { p->setPamAuthentication(v); });
    applyBool(T, "win_logon_user_authentication", r->win_logon_user_authentication,
              [&](bool v) { p->setWinLogonUserAuthentication(v); });
    applyBool(T, "pub_key_authentication", r->pub_key_authentication, [&](bool v) { p->setPubKeyAuthentication(v); });
    applyUint32(T, "transport_protocol", r->transport_protocol,
                [&](uint32_t v) { p->setTransportProtocol(static_cast<int32_t>(v)); });
    applyBool(T, "compress", r->compress, [&](bool v) { p->setCompress(v); });
    applyBool(T, "compress_header", r->compress_header, [&](bool v) { p->setCompressHeader(v); });
    applyBool(T, "compress_content", r->compress_content, [&](bool v) { p->setCompressContent(v); });
    applyUint32(T, "compress_level", r->compress_level,
                [&](uint32_t v) { p->setCompressLevel(static_cast<int32_t>(v)); });
    applyText(T, "private_key_search_dir", r->private_key_search_dir,
              [&](const std::string& v) { p->setPrivateKeySearchDir(v); });
    // This setter adds a file instead of replacing one, so running the setup twice on the same
    // properties adds the file twice.
    applyText(T, "private_key_file", r->private_key_file, [&](const std::string& v) { p->addPrivateKeyFile(v); });
    applySecret(T, "username", r->username, [&](const std::string& v) { p->setUsername(v); });
    applySecret(T, "passphrase", r->passphrase, [&](const std::string& v) { p->setPassphrase(v); });
    applyBool(T, "ssh_key_agent", r->ssh_key_agent, [&](bool v) { p->setSshKeyAgent(v); });
    applyBool(T, "private_key_file_bound_agent", r->private_key_file_bound_agent,
              [&](bool v) { p->setPrivateKeyFileBoundSshKeyAgent(v); });
    applyUint16(T, "kelv_port", r->kelv_port, [&](uint16_t v) { p->setKelvPort(v); });
    applyText(T, "kelv_cong_control", r->kelv_cong_control, [&](const std::string& v) { p->setKelvCongControl(v); });
    applyUint64(T, "kelv_sending_buffer_size", r->kelv_sending_buffer_size,
                [&](uint64_t v) { p->setKelvSendingBufferSize(static_cast<int64_t>(v)); });
    applyUint64(T, "kelv_receiving_buffer_size", r->kelv_receiving_buffer_size,
                [&](uint64_t v) { p->setKelvReceivingBufferSize(static_cast<int64_t>(v)); });
    applyUint32(T, "kelv_mss", r->kelv_mss, [&](uint32_t v) { p->setKelvMss(static_cast<int32_t>(v)); });
    applyBool(T, "kelv_pace_control", r->kelv_pace_control, [&](bool v) { p->setKelvPaceControl(v); });
    applyBool(T, "ws_no_secure", r->ws_no_secure, [&](bool v) { p->setWebSocketNoSecure(v); });
    // One request flag drives four separate WebSocket checks. A set value of false is passed on as
    // well and turns all four ignore settings off; the ignore_ fields further down go to other
    // properties.
    applyBool(T, "wss_no_check_cert", r->wss_no_check_cert, [&](bool v) {
        p->setWebSocketSecureIgnoreCertCNInvalid(v);
        p->setWebSocketSecureIgnoreCertDateAndTimeInvalid(v);
        p->setWebSocketSecureIgnoreUnknownCA(v);
        p->setWebSocketSecureIgnoreRevocation(v);
    });
    applyBool(T, "ws_proxy_direct", r->ws_proxy_direct, [&](bool v) { p->setWebSocketProxyDirect(v); });
    applySecret(T, "ws_proxy", r->ws_proxy, [&](const std::string& v) { p->setWebSocketProxy(v); });
    applySecret(T, "ws_proxy_bypass_list", r->ws_proxy_bypass_list,
                [&](const std::string& v) { p->setWebSocketProxyBypassList(v); });
    applyBool(T, "ignore_cert_cn_invalid", r->ignore_cert_cn_invalid, [&](bool v) { p->setIgnoreCertCNInvalid(v); });
    applyBool(T, "ignore_cert_date_and_time_invalid", r->ignore_cert_date_and_time_invalid,
              [&](bool v) { p->setIgnoreCertDateAndTimeInvalid(v); });
    applyBool(T, "ignore_unknown_ca", r->ignore_unknown_ca, [&](bool v) { p->setIgnoreUnknownCA(v); });
    applyBool(T, "ignore_revocation", r->ignore_revocation, [&](bool v) { p->setIgnoreRevocation(v); });
    for (int i = 0; i < r->env_var_mods.count; ++i) {
        // A null entry is turned into an empty text, which has no words and is therefore refused.
        const char* text = r->env_var_mods.values[i] != nullptr ? r->env_var_mods.values[i] : "";
        // The first refused modifier ends the setup: those before it stay added, and the bandwidth
        // limits and mcd below are not applied. The result 127 tells this case from the 22 of a
        // null argument or an empty list.
        if (!addModifier(*p, text)) return 127;
    }
    applyUint64(T, "bandwidth_limitation_send", r->bandwidth_limitation_send,
                [&](uint64_t v) { p->setBandwidthLimitationSend(static_cast<int64_t>(v)); });
    applyUint64(T, "bandwidth_limitation_recv", r->bandwidth_limitation_recv,
                [&](uint64_t v) { p->setBandwidthLimitationRecv(static_cast<int64_t>(v)); });
    applyUint32(T, "mcd", r->mcd, [&](uint32_t v) { p->setMultipleConnectionDegreeMaximum(static_cast<int32_t>(v)); });
    trace(T, __LINE__, "prop setup done.");
    return 0;
}

}  // namespace _zyr::_pi::terminal
