#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// One private key that the user generated or imported, as the key repository
// keeps it. A site names its key by the record's id.
class VeskEPKey : public QObject {
    Q_OBJECT

public:
    VeskEPKey();
    VeskEPKey(const QString& id, const QString& name, const QString& algorithmName, const QString& keyStrengthOption,
              const QString& publicKeyComment, const QString& keyData, const QString& rfc4253KeyData,
              const QString& formatSignature, bool keyDataEncrypted, QObject* parent);

    static VeskEPKey* asEmpty();
    // Never fails: members that are missing or of another JSON type keep their
    // defaults. The result has the given parent and belongs to the caller.
    static VeskEPKey* fromJson(const QJsonObject* json, QObject* parent);
    // A new object owned by the caller.
    QJsonObject* toJson() const;

    QString id() const { return id_; }
    void setId(const QString& v) { id_ = v; }
    QString name() const { return name_; }
    void setName(const QString& v) { name_ = v; }
    QString algorithmName() const { return algorithmName_; }
    void setAlgorithmName(const QString& v) { algorithmName_ = v; }
    QString keyStrengthOption() const { return keyStrengthOption_; }
    void setKeyStrengthOption(const QString& v) { keyStrengthOption_ = v; }
    QString publicKeyComment() const { return publicKeyComment_; }
    void setPublicKeyComment(const QString& v) { publicKeyComment_ = v; }
    QString keyData() const { return keyData_; }
    void setKeyData(const QString& v) { keyData_ = v; }
    QString rfc4253KeyData() const { return rfc4253KeyData_; }
    void setRfc4253KeyData(const QString& v) { rfc4253KeyData_ = v; }
    QString formatSignature() const { return formatSignature_; }
    void setFormatSignature(const QString& v) { formatSignature_ = v; }
    bool keyDataEncrypted() const { return keyDataEncrypted_; }
    void setKeyDataEncrypted(bool v) { keyDataEncrypted_ = v; }

    QString algorithmNameAsDisplay() const;
    QString keyStrengthOptionAsDisplay() const;
    bool matchesId(const QString& id) const;
    bool canUseSshKeyAgent() const;

    // The first line of an OpenSSH private key text, which is also its format
    // signature.
    static const QString OPENSSH_BEGIN_LINE_;

private:
    QString id_;
    QString name_;
    QString algorithmName_;
    QString keyStrengthOption_;
    QString publicKeyComment_;
    QString keyData_;
    QString rfc4253KeyData_;
    QString formatSignature_;
    bool keyDataEncrypted_ = false;
};
