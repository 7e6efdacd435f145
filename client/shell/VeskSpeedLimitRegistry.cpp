#include "client/shell/VeskSpeedLimitRegistry.h"

#include <QDebug>
#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace {

int64_t sortKey(const VeskSpeedLimit* limit) {
    const int64_t value = limit->valueAsInt64();
    return value > 0 ? value : std::numeric_limits<int64_t>::max();
}

}  // namespace

VeskSpeedLimitRegistry::VeskSpeedLimitRegistry(QObject* parent) : QObject(parent) {}

VeskSpeedLimitRegistry* VeskSpeedLimitRegistry::fromJson(const QJsonObject& json, QObject* parent) {
    auto* registry = new VeskSpeedLimitRegistry(parent);
    const QJsonValue limits = json.value(QLatin1String("speedLimits"));
    if (!limits.isArray()) return registry;
    for (const QJsonValue& element : limits.toArray()) {
        if (!element.isObject()) continue;
        if (VeskSpeedLimit* limit = VeskSpeedLimit::fromJson(element.toObject(), registry)) registry->_limits << limit;
    }
    return registry;
}

VeskSpeedLimitRegistry* VeskSpeedLimitRegistry::asEmpty(QObject* parent) {
    return new VeskSpeedLimitRegistry(parent);
}

QJsonObject VeskSpeedLimitRegistry::toJson() const {
    QJsonArray array;
    for (const VeskSpeedLimit* limit : _limits) array.append(limit->toJson());
    return QJsonObject{{QLatin1String("speedLimits"), array}};
}

VeskSpeedLimitRegistry* VeskSpeedLimitRegistry::createClone(QObject* parent) const {
    auto* clone = new VeskSpeedLimitRegistry(parent);
    for (const VeskSpeedLimit* limit : _limits) clone->_limits << limit->createClone(clone);
    return clone;
}

void VeskSpeedLimitRegistry::query(QList<VeskSpeedLimit*>& limits, bool sort, QObject* parent) const {
    qDebug("kob::prefs::speed_limit_reg::query sort=%d ...", sort ? 1 : 0);
    for (const VeskSpeedLimit* limit : _limits) limits << limit->createClone(parent);
    if (sort) {
        std::sort(limits.begin(), limits.end(),
                  [](const VeskSpeedLimit* a, const VeskSpeedLimit* b) { return sortKey(a) > sortKey(b); });
    }
    qDebug("kob::prefs::speed_limit_reg::query done (queried=%zu).", static_cast<size_t>(limits.size()));
}

bool VeskSpeedLimitRegistry::find(const QString& text) const {
    qDebug() << "kob::prefs::speed_limit_reg::find" << text << "...";
    const bool found =
        std::any_of(_limits.begin(), _limits.end(), [&](const VeskSpeedLimit* limit) { return limit->matches(text); });
    qDebug("kob::prefs::speed_limit_reg::find done.");
    return found;
}

bool VeskSpeedLimitRegistry::add(const QString& text) {
    qDebug() << "kob::prefs::speed_limit_reg::add" << text << "...";
    VeskSpeedLimit* limit = VeskSpeedLimit::createInstance(text, this);
    if (limit == nullptr) {
        qDebug("kob::prefs::speed_limit_reg::add skipped [null_speed_limit].");
        return false;
    }
    _limits << limit;
    qDebug("kob::prefs::speed_limit_reg::add done.");
    return true;
}

bool VeskSpeedLimitRegistry::remove(const QString& text) {
    qDebug() << "kob::prefs::speed_limit_reg::remove" << text << "...";
    bool removed = false;
    for (qsizetype i = _limits.size(); i-- > 0;) {
        if (!_limits.at(i)->matches(text)) continue;
        delete _limits.takeAt(i);
        removed = true;
    }
    qDebug("kob::prefs::speed_limit_reg::remove done.");
    return removed;
}
