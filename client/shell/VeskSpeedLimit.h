#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <cstdint>

// One speed-limit preset: the text as the user wrote it ("100M") and its
// value in bytes per second (0 is no limit). Presets are the same when their
// texts are.
class VeskSpeedLimit : public QObject {
    Q_OBJECT

public:
    // The text of the preset without a limit; never translated.
    static const QString UNLIMITED;

    explicit VeskSpeedLimit(QObject* parent = nullptr);
    VeskSpeedLimit(int64_t value, const QString& text, QObject* parent = nullptr);

    // None when the text is not a speed limit.
    static VeskSpeedLimit* createInstance(const QString& text, QObject* parent);
    static VeskSpeedLimit* fromJson(const QJsonObject& json, QObject* parent);
    static VeskSpeedLimit* asEmpty(QObject* parent);

    QJsonObject toJson() const;
    VeskSpeedLimit* createClone(QObject* parent) const;
    bool matches(const QString& text) const { return _text == text; }
    int64_t valueAsInt64() const { return _value; }
    QString valueAsString() const { return _text; }

private:
    int64_t _value = 0;
    QString _text;
};
