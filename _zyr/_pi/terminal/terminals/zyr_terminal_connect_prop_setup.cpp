#include "_zyr/_pi/terminal/terminals/zyr_terminal_connect_prop_setup.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <string>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyPropertyField.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"

namespace _zyr::_pi::terminal {

namespace {

const char CREATE_TAG[] = "_zyr/_pi/terminal/zyr_terminal_create";
const char CONNECT_TAG[] = "_zyr/_pi/terminal/zyr_terminal_connect";

// A text that must not reach the log: only whether one was given.
template <class Setter>
void applySecret(const char* tag, const char* name, const ZYRTPIPC_DataArgNTS& field, Setter set) {
    if (isFieldSet(field)) {
        std::string value(field.value);
        set(value);
        OPENSSL_cleanse(value.data(), value.size());
    }
    if (field.value == nullptr) {
        ZYRTP_TRACE(tag, "%s : null(%d)", name, field.unset);
    } else {
        ZYRTP_TRACE(tag, "%s : 0x%p(%d)", name, static_cast<const void*>(field.value), field.unset);
    }
}

// One algorithm list replaces the property's; false when it is empty.
template <class Clear, class Add>
bool applyAlgorithms(const char* name, const ZYRTPIPC_DataArgSeqUint16& list, Clear clear, Add add) {
    if (list.count == 0) return false;
    clear();
    for (int i = 0; i < list.count; ++i) {
        add(list.values[i]);
        ZYRTP_TRACE(CONNECT_TAG, "%s[%d] = %d", name, i, list.values[i]);
    }
    return true;
}

// The blank-separated words of a modifier text.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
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
    const std::vector<std::string> words = wordsOf(text);
    if (words.empty()) {
        ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 2, %s", text);
        return false;
    }
    uint8_t mode = 0;
    bool overwrite = false;
    std::string name;
    std::string value;
    if (equalsIgnoringCase(words[0], "set")) {
        if (words.size() < 2) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 3");
            return false;
        }
        if (words.size() < 3) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 5");
            return false;
        }
        if (words.size() < 4) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 6");
            return false;
        }
        mode = 1;
        overwrite = equalsIgnoringCase(words[1], "ow");
        name = words[2];
        value = words[3];
    } else if (equalsIgnoringCase(words[0], "unset")) {
        if (words.size() < 2) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 4");
            return false;
        }
        if (words.size() < 3) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 5");
            return false;
        }
        mode = 2;
        name = words[2];
        if (words.size() > 3) value = words[3];
    } else if (equalsIgnoringCase(words[0], "get")) {
        if (words.size() < 2) {
            ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 5");
            return false;
        }
        mode = 3;
        name = words[1];
    } else {
        return false;
    }
    try {
        properties.addEnvironmentVariableModifier(mode, overwrite, name, value);
    } catch (...) {
        ZYRTP_TRACE(CONNECT_TAG, "add_env_var_mod failure 7");
        return false;
    }
    return true;
}

}  // namespace

uint16_t zyr_terminal_create_prop_setup(zyr::terminal::ZyrTerminalProperties* p,
                                        const __ZYRTPIPC_CMD_REQ_TERM_CREATE* r) {
    if (p == nullptr || r == nullptr) return 22;
    ZYRTP_TRACE(CREATE_TAG, "prop_setup");
    ZYRTP_APPLY_FIELD(CREATE_TAG, p, r, application_name, setApplicationName);
    ZYRTP_APPLY_FIELD(CREATE_TAG, p, r, statistics_log_path, setStatisticsLogPath);
    ZYRTP_APPLY_FIELD(CREATE_TAG, p, r, statistics_log_application, setStatisticsLogApplication);
    ZYRTP_APPLY_FIELD(CREATE_TAG, p, r, statistics_log_transport, setStatisticsLogTransport);
    return 0;
}

uint16_t zyr_terminal_connect_prop_setup(zyr::terminal::ZyrTerminalConnectProperties* p,
                                         const __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START* r) {
    if (p == nullptr || r == nullptr) return 22;
    const char* const T = CONNECT_TAG;
    ZYRTP_TRACE(T, "prop_setup");
    if (!r->host.unset && !r->port.unset && r->host.value != nullptr) {
        ZYRTP_TRACE(T, "host : %s(%d)", r->host.value, 0);
        ZYRTP_TRACE(T, "port : %u(%d)", r->port.value, r->port.unset);
        p->setHost(r->host.value, r->port.value);
    }
    if (!applyAlgorithms(
            "crypt_method", r->crypt_method, [&] { p->clearCryptMethods(); },
            [&](uint16_t v) { p->addCryptMethod(v); }) ||
        !applyAlgorithms(
            "digest_method", r->digest_method, [&] { p->clearDigestMethods(); },
            [&](uint16_t v) { p->addDigestMethod(v); }) ||
        !applyAlgorithms(
            "transport_char_encoding", r->transport_char_encoding, [&] { p->clearTransportCharacterEncodings(); },
            [&](uint16_t v) { p->addTransportCharacterEncoding(v); })) {
        return 22;
    }
    ZYRTP_APPLY_FIELD(T, p, r, transport_timeout, setTransportTimeout);
    ZYRTP_APPLY_FIELD(T, p, r, require_server_cert_security, setRequireServerCertSecurity);
    ZYRTP_APPLY_FIELD(T, p, r, reject_fallback_server_cert_security, setRejectFallbackServerCertSecurity);
    ZYRTP_APPLY_FIELD(T, p, r, ocsp_revocation_enabled, setOCSPRevocationEnabled);
    ZYRTP_APPLY_FIELD(T, p, r, strict_host_key_checking, setStrictHostKeyChecking);
    ZYRTP_APPLY_FIELD(T, p, r, local_password_authentication, setLocalPasswordAuthentication);
    ZYRTP_APPLY_FIELD(T, p, r, pam_authentication, setPamAuthentication);
    ZYRTP_APPLY_FIELD(T, p, r, win_logon_user_authentication, setWinLogonUserAuthentication);
    ZYRTP_APPLY_FIELD(T, p, r, pub_key_authentication, setPubKeyAuthentication);
    ZYRTP_APPLY_FIELD(T, p, r, transport_protocol, setTransportProtocol);
    ZYRTP_APPLY_FIELD(T, p, r, compress, setCompress);
    ZYRTP_APPLY_FIELD(T, p, r, compress_header, setCompressHeader);
    ZYRTP_APPLY_FIELD(T, p, r, compress_content, setCompressContent);
    ZYRTP_APPLY_FIELD(T, p, r, compress_level, setCompressLevel);
    ZYRTP_APPLY_FIELD(T, p, r, private_key_search_dir, setPrivateKeySearchDir);
    ZYRTP_APPLY_FIELD(T, p, r, private_key_file, addPrivateKeyFile);
    applySecret(T, "username", r->username, [&](const std::string& v) { p->setUsername(v); });
    applySecret(T, "passphrase", r->passphrase, [&](const std::string& v) { p->setPassphrase(v); });
    ZYRTP_APPLY_FIELD(T, p, r, ssh_key_agent, setSshKeyAgent);
    ZYRTP_APPLY_FIELD(T, p, r, private_key_file_bound_agent, setPrivateKeyFileBoundSshKeyAgent);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_port, setKelvPort);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_cong_control, setKelvCongControl);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_sending_buffer_size, setKelvSendingBufferSize);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_receiving_buffer_size, setKelvReceivingBufferSize);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_mss, setKelvMss);
    ZYRTP_APPLY_FIELD(T, p, r, kelv_pace_control, setKelvPaceControl);
    ZYRTP_APPLY_FIELD(T, p, r, ws_no_secure, setWebSocketNoSecure);
    applyField(T, "wss_no_check_cert", r->wss_no_check_cert, [&](bool v) {
        p->setWebSocketSecureIgnoreCertCNInvalid(v);
        p->setWebSocketSecureIgnoreCertDateAndTimeInvalid(v);
        p->setWebSocketSecureIgnoreUnknownCA(v);
        p->setWebSocketSecureIgnoreRevocation(v);
    });
    ZYRTP_APPLY_FIELD(T, p, r, ws_proxy_direct, setWebSocketProxyDirect);
    applySecret(T, "ws_proxy", r->ws_proxy, [&](const std::string& v) { p->setWebSocketProxy(v); });
    applySecret(T, "ws_proxy_bypass_list", r->ws_proxy_bypass_list,
                [&](const std::string& v) { p->setWebSocketProxyBypassList(v); });
    ZYRTP_APPLY_FIELD(T, p, r, ignore_cert_cn_invalid, setIgnoreCertCNInvalid);
    ZYRTP_APPLY_FIELD(T, p, r, ignore_cert_date_and_time_invalid, setIgnoreCertDateAndTimeInvalid);
    ZYRTP_APPLY_FIELD(T, p, r, ignore_unknown_ca, setIgnoreUnknownCA);
    ZYRTP_APPLY_FIELD(T, p, r, ignore_revocation, setIgnoreRevocation);
    for (int i = 0; i < r->env_var_mods.count; ++i) {
        const char* text = r->env_var_mods.values[i] != nullptr ? r->env_var_mods.values[i] : "";
        if (!addModifier(*p, text)) return 127;
    }
    applyField(T, "bandwidth_limitation_send", r->bandwidth_limitation_send,
               [&](uint64_t bits) { p->setBandwidthLimitationSend(speedLimitOf(bits)); });
    applyField(T, "bandwidth_limitation_recv", r->bandwidth_limitation_recv,
               [&](uint64_t bits) { p->setBandwidthLimitationRecv(speedLimitOf(bits)); });
    ZYRTP_APPLY_FIELD(T, p, r, mcd, setMultipleConnectionDegreeMaximum);
    ZYRTP_TRACE(T, "prop setup done.");
    return 0;
}

}  // namespace _zyr::_pi::terminal
