#pragma once

#include <utility>
#include <functional>

#include <QJsonObject>
#include <QObject>
#include <QString>

class VeskBookmark;
class VeskSynchronizationRunConfigurationBookmark;

// The scalar fields of a site in declared order:
// X(kind, type, getter, setter suffix, value of a new record, value when absent).
// The kind says how the JSON reader takes the value (see the .cpp file); an
// Unstored field is neither written nor read and takes its absent value.
#define VESK_SITE_FIELDS(X)                                                                                        \
    X(Text, QString, id, Id, QString(), QString())                                                                 \
    X(Text, QString, name, Name, QString(), QString())                                                             \
    X(Text, QString, host, Host, QString(), QString())                                                             \
    X(Port, quint16, portNumber, PortNumber, 0, 0)                                                                 \
    X(Text, QString, username, Username, QString(), QString())                                                     \
    X(Text, QString, authenticationMethod, AuthenticationMethod, QString(), QString())                             \
    X(Password, QString, password, Password, QString(), QString())                                                 \
    X(Text, QString, keyId, KeyId, QString(), QString())                                                           \
    X(Bool, bool, sshKeyAgent, SshKeyAgent, false, false)                                                          \
    X(Unstored, bool, acceptOtherKeysInAgent, AcceptOtherKeysInAgent, false, false)                                \
    X(Text, QString, protocol, Protocol, QString(), QString())                                                     \
    X(Text, QString, encryptionSpec, EncryptionSpec, QString(), QString())                                         \
    X(AnyBool, bool, kelvMssAutoDetection, KelvMssAutoDetection, true, false)                                      \
    X(AnyInt, int, kelvMssBytes, KelvMssBytes, 0, 0)                                                               \
    X(Text, QString, kelvCongestionControlMode, KelvCongestionControlMode, QString(), QString())                   \
    X(Text, QString, kelvSendBufferSize, KelvSendBufferSize, DEFAULT_KELV_BUFFER_SIZE_, DEFAULT_KELV_BUFFER_SIZE_) \
    X(Text, QString, kelvRecvBufferSize, KelvRecvBufferSize, DEFAULT_KELV_BUFFER_SIZE_, DEFAULT_KELV_BUFFER_SIZE_) \
    X(Bool, bool, wssIgnoreServerCertificate, WssIgnoreServerCertificate, false, false)                            \
    X(Bool, bool, wsEnableProxy, WsEnableProxy, false, true)                                                       \
    X(Bool, bool, wsUseProxyServer, WsUseProxyServer, false, false)                                                \
    X(Text, QString, wsProxyServerAddress, WsProxyServerAddress, QString(), QString())                             \
    X(Port, quint16, wsProxyServerPortNumber, WsProxyServerPortNumber, 0, 0)                                       \
    X(Text, QString, wsProxyServerBypassList, WsProxyServerBypassList, QString(), QString())                       \
    X(Bool, bool, localRememberLastUsed, LocalRememberLastUsed, false, false)                                      \
    X(Text, QString, localLastUsedDirectory, LocalLastUsedDirectory, QString(), QString())                         \
    X(Text, QString, localInitialDirectory, LocalInitialDirectory, QString(), QString())                           \
    X(Bool, bool, remoteCacheVisited, RemoteCacheVisited, true, true)                                              \
    X(Bool, bool, remoteRememberLastUsed, RemoteRememberLastUsed, false, false)                                    \
    X(Text, QString, remoteLastUsedDirectory, RemoteLastUsedDirectory, QString(), QString())                       \
    X(Text, QString, remoteInitialDirectory, RemoteInitialDirectory, QString(), QString())                         \
    X(Text, QString, note, Note, QString(), QString())                                                             \
    X(Text, QString, multiConnConf, MultiConnConf, QString(), QString())                                           \
    X(Int, int, multiConnMcd, MultiConnMcd, 0, 0)                                                                  \
    X(Bool, bool, connectToOldServer1_2, ConnectToOldServer1_2, false, false)

// One saved server connection of the client with its JSON form. The record
// with an empty id is the new-site record, which stands for no site at all.
class VeskEPServerConfiguration : public QObject {
    Q_OBJECT

public:
    static const QString AUTH_METHOD_PW_;
    static const QString AUTH_METHOD_PUBKEY_;
    static const QString PROTOCOL_TCP_;
    static const QString PROTOCOL_KELV_;
    static const QString PROTOCOL_WSS_;
    static const QString PROTOCOL_WS_;
    static const QString KELV_CC_FAIR_;
    static const QString KELV_CC_FAIR_FAST_;
    static const QString KELV_CC_AGGRESSIVE_;
    static const QString KELV_CC_MODEST_;
    static const QString ESPEC_ENCRYPTED_;
    static const QString ESPEC_PLAIN_;
    static const QString MULTI_CONN_CONF_OFF_;
    static const QString DEFAULT_KELV_BUFFER_SIZE_;

    VeskEPServerConfiguration();
#define VESK_SITE_PARAM(kind, type, getter, Setter, fresh, absent) const type &getter,
    // Each non-null bookmark becomes a child of the new record.
    VeskEPServerConfiguration(VESK_SITE_FIELDS(VESK_SITE_PARAM) VeskBookmark* localBookmark,
                              VeskBookmark* remoteBookmark,
                              VeskSynchronizationRunConfigurationBookmark* syncRunConfBookmark, QObject* parent);
#undef VESK_SITE_PARAM
    ~VeskEPServerConfiguration() override;

    static VeskEPServerConfiguration* asEmpty(QObject* parent);
    // A copy of every scalar field, the id included, without bookmarks or parent.
    VeskEPServerConfiguration* createClone() const;
    // Never fails: absent or mistyped keys take their defaults.
    static VeskEPServerConfiguration* fromJsonObject(const QJsonObject* json, QObject* parent);
    // A new object owned by the caller.
    QJsonObject* toJsonObject() const;

#define VESK_SITE_ACCESSORS(kind, type, getter, Setter, fresh, absent) \
    type getter() const {                                              \
        return getter##_;                                              \
    }                                                                  \
    void set##Setter(const type& value) {                              \
        getter##_ = value;                                             \
    }
    VESK_SITE_FIELDS(VESK_SITE_ACCESSORS)
#undef VESK_SITE_ACCESSORS

    VeskBookmark* localBookmark() const {
        return localBookmark_;
    }
    VeskBookmark* remoteBookmark() const {
        return remoteBookmark_;
    }
    VeskSynchronizationRunConfigurationBookmark* syncRunConfBookmark() const {
        return syncRunConfBookmark_;
    }
    void setLocalBookmark(const VeskBookmark& bookmark);
    void setRemoteBookmark(const VeskBookmark& bookmark);
    void setSyncRunConfBookmark(const VeskSynchronizationRunConfigurationBookmark& bookmark);

    bool isEmpty() const {
        return id_.isEmpty();
    }

    // The password's home is the system keyring (VeskSitePasswordKeyring),
    // under the site's id; the JSON form holds the obscured empty text only.
    // The sites repository calls these around its file. None of them waits
    // for the keyring.
    //
    // Asks the keyring for the password, which the record takes when it
    // comes, unless its id or password changed meanwhile. A password the
    // record was read with (from a file written before the keyring) moves
    // into the keyring instead; moved is called once it is there, so that
    // the file can be written again without it.
    void takePasswordFromKeyring(std::function<void()> moved = {});
    // Puts the password into the keyring when it or the id changed since it
    // was taken or put last, so that saving a list read earlier never undoes
    // the password another window or client has set since.
    void putPasswordInKeyring();
    // Whether the password or the id changed since the last take or put.
    bool passwordChangedSinceKeyring() const;
    // Counts the record's (empty) password as the keyring's without asking
    // it, for a record read for its other fields: its save then leaves the
    // keyring item as it is.
    void leavePasswordInKeyring();
    // As takePasswordFromKeyring, with the keyring's password read before
    // (for a record read without it); a password the record holds stays.
    void takePasswordReadBefore(const QString& password);

    bool matchesId(const QString& v) const;
    bool matchesName(const QString& v) const;
    bool matchesProtocol(const QString& v) const;
    bool matchesAuthenticationMethod(const QString& v) const;
    bool matchesKelvCongestionControlMode(const QString& v) const;
    bool matchesEncryptionSpec(const QString& v) const;
    bool matchesMultiConnConf(const QString& v) const;

    QString toOutline() const;
    QString toAuthentication(const QString& keyName) const;
    QString toNetworkAndSecurity() const;
    QString toProtocolOptions() const;

private:
    void _m_copyInDeep(const VeskEPServerConfiguration& other);
    void _m_destruct();
    QString _toKelvOptions() const;
    QString _toWsOptions() const;

    // The stored form of a password and back; a stored form that does not
    // restore gives the empty text.
    static QString _obscurePassword(const QString& password);
    static QString _restorePassword(const QString& stored);
    // A proxy address split into the credentials before its "@" (empty for
    // none) and the address without them.
    static std::pair<QString, QString> _splitProxyAddress(const QString& address);

#define VESK_SITE_MEMBER(kind, type, getter, Setter, fresh, absent) type getter##_;
    VESK_SITE_FIELDS(VESK_SITE_MEMBER)
#undef VESK_SITE_MEMBER
    VeskBookmark* localBookmark_ = nullptr;
    VeskBookmark* remoteBookmark_ = nullptr;
    VeskSynchronizationRunConfigurationBookmark* syncRunConfBookmark_ = nullptr;
    // The id and password as the keyring held them at the last take or put.
    bool keyringKnown_ = false;
    QString keyringId_;
    QString keyringPassword_;
};
