#include "client/engine-client/ZyrTerminalProxyClientConnectStart.h"

#include <QtGlobal>
#include <string>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientRequestFields.h"

namespace zyrtpc {

namespace {

void setText(ZYRTPIPC_DataArgNTS& arg, const std::string& text, const std::string& failure) {
    if (ZYRTPIPC_DataArgNTSSetValue(&arg, text.c_str()) != 0) ZyrTerminalProxyClient::throwFatal(failure, false);
    arg.unset = 0;
}

// Where the session goes and how: address, encoding, transport, time-out,
// compression, and the digests and ciphers to offer.
void fillConnection(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    setText(r.host, c.hostname(), "Setting a hostname was failed.");
    fields::set(r.port, static_cast<uint16_t>(c.portNumber()));
    ZYRTPIPC_DataArgSeqUint16AddValue(&r.transport_char_encoding, static_cast<uint16_t>(c.transportCharEncoding()));
    r.transport_char_encoding.unset = 0;
    // The digests the configuration holds, no more: filling twelve
    // elements whatever the count would send, past the count, values no
    // setting chose, which the engine would read as digests to offer.
    for (int i = 0; i < c.digestCount(); ++i) {
        ZYRTPIPC_DataArgSeqUint16AddValue(&r.digest_method, static_cast<uint16_t>(c.digest(i)));
    }
    r.digest_method.unset = 0;
    for (int i = 0; i < c.cipherCount(); ++i) {
        ZYRTPIPC_DataArgSeqUint16AddValue(&r.crypt_method, static_cast<uint16_t>(c.cipher(i)));
    }
    r.crypt_method.unset = 0;
    fields::set(r.transport_timeout, static_cast<uint32_t>(c.transportTimeout()));
    fields::set(r.transport_protocol, c.ws() ? 3u : c.kelv() ? 2u : 1u);
    if (c.compression() > 0) {
        fields::set(r.compress, 1);
        fields::set(r.compress_header, 1);
        fields::set(r.compress_content, 1);
        fields::set(r.compress_level, static_cast<uint32_t>(c.compression()));
    }
}

// Who logs in and how the server is trusted: the checks of its key, the
// ways to authenticate, the keys, the user's name and pass phrase, the
// agent.
void fillAuthentication(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    fields::set(r.require_server_cert_security, 1);
    fields::set(r.reject_fallback_server_cert_security, 1);
    fields::set(r.strict_host_key_checking, static_cast<uint32_t>(c.strictHostKeyChecking()));
    fields::set(r.pam_authentication, c.passwordAuthentication() ? 1 : 0);
    fields::set(r.win_logon_user_authentication, c.passwordAuthentication() ? 1 : 0);
    fields::set(r.pub_key_authentication, c.pubkeyAuthentication() ? 1 : 0);
    if (!c.privateKeySearchDir().empty()) {
        setText(r.private_key_search_dir, c.privateKeySearchDir(), "Setting private key search directory was failed.");
    }
    if (!c.privateKeyFile().empty()) {
        setText(r.private_key_file, c.privateKeyFile(), "Setting a private key file was failed.");
    }
    setText(r.username, c.username(), "Setting a user name was failed.");
    // "passphrase", spelled right: the text reaches the user's box.
    setText(r.passphrase, c.password(), "Setting a passphrase was failed.");
    fields::set(r.ssh_key_agent, c.sshKeyAgent() || c.acceptOtherKeysInAgent() ? 1 : 0);
    fields::set(r.private_key_file_bound_agent, c.acceptOtherKeysInAgent() ? 0 : 1);
}

void fillKelv(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    fields::set(r.kelv_port, c.kelvUdpPort());
    static const char* const modes[] = {nullptr, "FAIR", "FAIR_FAST_START", "AGGRESSIVE", "MODEST"};
    if (c.kelvCongCtrl() >= 1 && c.kelvCongCtrl() <= 4) {
        const char* const mode = modes[c.kelvCongCtrl()];
        setText(r.kelv_cong_control, mode, std::string("Setting Kelv ") + mode + " mode was failed.");
    }
    fields::set(r.kelv_sending_buffer_size, static_cast<uint64_t>(c.kelvSndBufSize()));
    fields::set(r.kelv_receiving_buffer_size, static_cast<uint64_t>(c.kelvRcvBufSize()));
    fields::set(r.kelv_mss, c.kelvMssAutoDetection() ? 0xFFFFFFFFu : static_cast<uint32_t>(c.kelvMss()));
}

void fillWebSocket(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    fields::set(r.ws_no_secure, c.wsNoSecure() ? 1 : 0);
    fields::set(r.wss_no_check_cert, c.wssNoCheckCertificate() ? 1 : 0);
    fields::set(r.ws_proxy_direct, c.wsEnableProxy() ? 0 : 1);
    if (!c.wsProxyServer().empty()) {
        setText(r.ws_proxy, c.wsProxyServer(), "Setting proxy server address and port was failed.");
    }
    if (!c.wsProxyBypassList().empty()) {
        setText(r.ws_proxy_bypass_list, c.wsProxyBypassList(), "Setting proxy bypass list was failed.");
    }
}

// "Ignore validation of server certificates" promises a WSS site that the
// server's certificate is not validated: the session's own check of it is
// relaxed with the TLS layer's, since otherwise the tick still ended every
// connect to such a server ("A key exchange is required."). Unticked, both
// checks stay. The engine warns of each check relaxed.
void fillCertificateChecks(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    const bool noCertificateCheck = c.ws() && !c.wsNoSecure() && c.wssNoCheckCertificate();
    if (noCertificateCheck) {
        qWarning("kob::zyrtpc::term::connect_start accepts the server's certificate unvalidated.");
    }
    fields::set(r.ignore_cert_cn_invalid, noCertificateCheck ? 1 : 0);
    fields::set(r.ignore_cert_date_and_time_invalid, noCertificateCheck ? 1 : 0);
    if (c.ignoreUnknownCa()) {
        qWarning("kob::zyrtpc::term::connect_start accepts a certificate of an unknown authority.");
    }
    fields::set(r.ignore_unknown_ca, c.ignoreUnknownCa() || noCertificateCheck ? 1 : 0);
}

// The locale variables the engine's session unsets, the speed limit both
// ways (bytes a second made bits; none below 1 or past what the field
// holds in bits) and the most connections the session may bond.
void fillEnvironmentAndLimits(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    for (const char* name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
                             "LC_MESSAGES", "LC_ALL", "HUMAN_BLOCKS"}) {
        ZYRTPIPC_DataArgSeqNTSAddValue(&r.env_var_mods, (std::string("unset neg ") + name).c_str());
    }
    r.env_var_mods.unset = 0;
    const int64_t speed = c.speedLimit();
    const uint64_t limit = speed >= 1 && static_cast<uint64_t>(speed) <= 0x0FFFFFFFFFFFFFFEull
                               ? static_cast<uint64_t>(speed) * 8
                               : 0xFFFFFFFFFFFFFFFFull;
    fields::set(r.bandwidth_limitation_send, limit);
    fields::set(r.bandwidth_limitation_recv, limit);
    if (c.mcd() > 0) fields::set(r.mcd, static_cast<uint32_t>(c.mcd()));
}

}  // namespace

void fillConnectStart(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c) {
    fillConnection(r, c);
    fillAuthentication(r, c);
    if (c.kelv()) fillKelv(r, c);
    if (c.ws()) fillWebSocket(r, c);
    fillCertificateChecks(r, c);
    fillEnvironmentAndLimits(r, c);
}

}  // namespace zyrtpc
