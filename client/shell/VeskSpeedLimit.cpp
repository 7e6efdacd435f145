#include "client/shell/VeskSpeedLimit.h"

#include <QCoreApplication>

#include "client/shell/VeskUtility.h"

// Looked up before any translation is installed, so it stays "Unlimited".
const QString VeskSpeedLimit::UNLIMITED = QCoreApplication::translate("VeskSpeedLimit", "Unlimited");

VeskSpeedLimit::VeskSpeedLimit(QObject* parent) : QObject(parent) {}

VeskSpeedLimit::VeskSpeedLimit(int64_t value, const QString& text, QObject* parent)
    : QObject(parent), _value(value), _text(text) {}

VeskSpeedLimit* VeskSpeedLimit::createInstance(const QString& text, QObject* parent) {
    if (text == UNLIMITED) return new VeskSpeedLimit(0, text, parent);
    const int64_t value = VeskUtility::fromFormattedDataSize(text, true);
    if (value < 0) return nullptr;
    return new VeskSpeedLimit(value, text, parent);
}

VeskSpeedLimit* VeskSpeedLimit::fromJson(const QJsonObject& json, QObject* parent) {
    const QJsonValue value = json.value(QLatin1String("limitAsFormatted"));
    const QString text = value.isString() ? value.toString() : QString();
    if (text.isEmpty()) return nullptr;
    return createInstance(text, parent);
}

VeskSpeedLimit* VeskSpeedLimit::asEmpty(QObject* parent) {
    return new VeskSpeedLimit(parent);
}

QJsonObject VeskSpeedLimit::toJson() const {
    return QJsonObject{{QLatin1String("limitAsFormatted"), _text}};
}

VeskSpeedLimit* VeskSpeedLimit::createClone(QObject* parent) const {
    return new VeskSpeedLimit(_value, _text, parent);
}
