#include "client/sites-and-keys/VeskEPKey.h"

const QString VeskEPKey::OPENSSH_BEGIN_LINE_ = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----");

VeskEPKey::VeskEPKey() : QObject(nullptr) {}

VeskEPKey::VeskEPKey(const QString& id, const QString& name, const QString& algorithmName,
                     const QString& keyStrengthOption, const QString& publicKeyComment, const QString& keyData,
                     const QString& rfc4253KeyData, const QString& formatSignature, bool keyDataEncrypted,
                     QObject* parent)
    : QObject(parent),
      id_(id),
      name_(name),
      algorithmName_(algorithmName),
      keyStrengthOption_(keyStrengthOption),
      publicKeyComment_(publicKeyComment),
      keyData_(keyData),
      rfc4253KeyData_(rfc4253KeyData),
      formatSignature_(formatSignature),
      keyDataEncrypted_(keyDataEncrypted) {}

VeskEPKey* VeskEPKey::asEmpty() {
    return new VeskEPKey();
}

VeskEPKey* VeskEPKey::fromJson(const QJsonObject* json, QObject* parent) {
    const QJsonObject empty;
    const QJsonObject& o = json ? *json : empty;
    auto text = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString() : QString();
    };
    const QString keyData = text("keyData");
    // A traditional PEM key names its cipher in its own header lines; that is
    // the better witness than the stored flag.
    bool encrypted;
    if (keyData.contains(QLatin1String("ENCRYPTED")) && keyData.contains(QLatin1String("AES-256-CBC"))) {
        encrypted = true;
    } else {
        const QJsonValue v = o.value(QLatin1String("keyDataEncrypted"));
        encrypted = v.isBool() && v.toBool();
    }
    return new VeskEPKey(text("id"), text("name"), text("algorithmName"), text("keyStrengthOption"),
                         text("publicKeyComment"), keyData, text("rfc4253KeyData"), text("formatSignature"), encrypted,
                         parent);
}

QJsonObject* VeskEPKey::toJson() const {
    auto* o = new QJsonObject();
    o->insert(QStringLiteral("id"), id_);
    o->insert(QStringLiteral("name"), name_);
    o->insert(QStringLiteral("algorithmName"), algorithmName_);
    o->insert(QStringLiteral("keyStrengthOption"), keyStrengthOption_);
    o->insert(QStringLiteral("publicKeyComment"), publicKeyComment_);
    o->insert(QStringLiteral("keyData"), keyData_);
    o->insert(QStringLiteral("rfc4253KeyData"), rfc4253KeyData_);
    o->insert(QStringLiteral("formatSignature"), formatSignature_);
    o->insert(QStringLiteral("keyDataEncrypted"), keyDataEncrypted_);
    return o;
}

QString VeskEPKey::algorithmNameAsDisplay() const {
    return algorithmName_.toUpper();
}

QString VeskEPKey::keyStrengthOptionAsDisplay() const {
    return keyStrengthOption_ + QStringLiteral(" bits");
}

bool VeskEPKey::matchesId(const QString& id) const {
    return id_.compare(id, Qt::CaseInsensitive) == 0;
}

bool VeskEPKey::canUseSshKeyAgent() const {
    return formatSignature_ == OPENSSH_BEGIN_LINE_ || formatSignature_ == QLatin1String("PuTTY-User-Key-File-2") ||
           formatSignature_ == QLatin1String("PuTTY-User-Key-File-3");
}
