#pragma once

#include <QJsonObject>
#include <QObject>

// The synchronisation run favorites and histories of one site, as the site
// record stores them under "syncRunConfBookmark". The site record only keeps
// and copies it, so the object keeps its JSON form unchanged: whatever a
// newer client wrote survives every read and write of the site.
class VeskSynchronizationRunConfigurationBookmark : public QObject {
    Q_OBJECT

public:
    explicit VeskSynchronizationRunConfigurationBookmark(const QJsonObject& json = QJsonObject(),
                                                         QObject* parent = nullptr);

    static VeskSynchronizationRunConfigurationBookmark* fromJson(const QJsonObject& json, QObject* parent);
    // A new object owned by the caller.
    QJsonObject* toJson() const;
    VeskSynchronizationRunConfigurationBookmark* createClone(QObject* parent) const;

private:
    QJsonObject json_;
};
