#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

VeskSynchronizationRunConfigurationBookmark::VeskSynchronizationRunConfigurationBookmark(const QJsonObject& json,
                                                                                         QObject* parent)
    : QObject(parent), json_(json) {}

VeskSynchronizationRunConfigurationBookmark* VeskSynchronizationRunConfigurationBookmark::fromJson(
    const QJsonObject& json, QObject* parent) {
    return new VeskSynchronizationRunConfigurationBookmark(json, parent);
}

QJsonObject* VeskSynchronizationRunConfigurationBookmark::toJson() const {
    return new QJsonObject(json_);
}

VeskSynchronizationRunConfigurationBookmark* VeskSynchronizationRunConfigurationBookmark::createClone(
    QObject* parent) const {
    return new VeskSynchronizationRunConfigurationBookmark(json_, parent);
}
