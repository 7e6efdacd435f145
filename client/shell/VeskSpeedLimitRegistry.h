#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "client/shell/VeskSpeedLimit.h"

// The user's speed-limit presets in the order they were added or read. The
// registry owns its presets (Qt children); query hands out sorted clones.
class VeskSpeedLimitRegistry : public QObject {
    Q_OBJECT

public:
    explicit VeskSpeedLimitRegistry(QObject* parent = nullptr);

    static VeskSpeedLimitRegistry* fromJson(const QJsonObject& json, QObject* parent);
    static VeskSpeedLimitRegistry* asEmpty(QObject* parent);

    QJsonObject toJson() const;
    VeskSpeedLimitRegistry* createClone(QObject* parent) const;
    // Appends a clone of every preset, with the given parent, to the list;
    // sorted fastest first (no limit before all) when asked.
    void query(QList<VeskSpeedLimit*>& limits, bool sort, QObject* parent) const;
    bool find(const QString& text) const;
    // False, with nothing added, when the text is not a speed limit.
    bool add(const QString& text);
    // Takes every preset of the text out; true when one was.
    bool remove(const QString& text);
    qsizetype size() const { return _limits.size(); }

private:
    QList<VeskSpeedLimit*> _limits;
};
