#include "client/sync/VeskSynchronizationRunConfigurationEntries.h"

#include <QDebug>
#include <QJsonValue>
#include <memory>

namespace {

constexpr qint64 DAY_MS = 86400000;
constexpr qint64 MONTH_MS = 30 * DAY_MS;

}  // namespace

VeskSynchronizationRunConfigurationFavorite::VeskSynchronizationRunConfigurationFavorite(QObject* parent)
    : VeskSynchronizationRunConfiguration(parent) {}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunConfigurationFavorite::fromJson(
    const QJsonObject& json, QObject* parent) {
    auto* favorite = new VeskSynchronizationRunConfigurationFavorite(parent);
    favorite->_fromJson(json);
    return favorite;
}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunConfigurationFavorite::asEmpty(QObject* parent) {
    return new VeskSynchronizationRunConfigurationFavorite(parent);
}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunConfigurationFavorite::createInstance(
    const VeskSynchronizationRunConfiguration& configuration, QObject* parent) {
    auto* favorite = new VeskSynchronizationRunConfigurationFavorite(parent);
    favorite->_m_dup(configuration);
    return favorite;
}

VeskSynchronizationRunConfigurationFavorite* VeskSynchronizationRunConfigurationFavorite::createClone(
    QObject* parent) const {
    return createInstance(*this, parent);
}

QJsonObject* VeskSynchronizationRunConfigurationFavorite::toJson() const {
    auto* json = new QJsonObject();
    _toJson(*json);
    return json;
}

VeskSynchronizationRunConfigurationHistory::VeskSynchronizationRunConfigurationHistory(QObject* parent)
    : VeskSynchronizationRunConfiguration(parent) {}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunConfigurationHistory::fromJson(
    const QJsonObject& json, QObject* parent) {
    qDebug() << "kob::cache::syncrc_his::from_json ...";
    const QJsonValue count = json.value(QStringLiteral("countUsed"));
    if (!count.isDouble()) {
        qDebug() << "kob::cache::syncrc_his::from_json skipped [count_used_not_double].";
        return nullptr;
    }
    const QJsonValue last = json.value(QStringLiteral("lastUsed"));
    if (!last.isDouble()) {
        qDebug() << "kob::cache::syncrc_his::from_json skipped [last_used_not_double].";
        return nullptr;
    }
    auto history = std::make_unique<VeskSynchronizationRunConfigurationHistory>(nullptr);
    // A count at or beyond the maximum is the maximum; a smaller one keeps
    // its low 32 bits.
    const double c = count.toDouble();
    if (!(c < double(MAX_COUNT_USED_)))
        history->countUsed_ = MAX_COUNT_USED_;
    else if (c > -9.0e18)
        history->countUsed_ = quint32(quint64(qint64(c)));
    history->lastUsed_ = QDateTime::fromMSecsSinceEpoch(last.toInteger(0));
    if (!history->_fromJson(json)) {
        qDebug() << "kob::cache::syncrc_his::from_json skipped [payload_conv_failed].";
        return nullptr;
    }
    history->setParent(parent);
    qDebug() << "kob::cache::syncrc_his::from_json done.";
    return history.release();
}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunConfigurationHistory::asEmpty(QObject* parent) {
    return new VeskSynchronizationRunConfigurationHistory(parent);
}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunConfigurationHistory::createInstance(
    const VeskSynchronizationRunConfiguration& configuration, QObject* parent) {
    auto* history = new VeskSynchronizationRunConfigurationHistory(parent);
    history->_m_dup(configuration);
    return history;
}

VeskSynchronizationRunConfigurationHistory* VeskSynchronizationRunConfigurationHistory::createClone(
    QObject* parent) const {
    auto* history = new VeskSynchronizationRunConfigurationHistory(parent);
    history->_m_dup(*this);
    return history;
}

QJsonObject* VeskSynchronizationRunConfigurationHistory::toJson() const {
    auto* json = new QJsonObject();
    json->insert(QStringLiteral("countUsed"), qint64(countUsed_));
    json->insert(QStringLiteral("lastUsed"), lastUsed_.isNull() ? qint64(0) : lastUsed_.toMSecsSinceEpoch());
    _toJson(*json);
    return json;
}

void VeskSynchronizationRunConfigurationHistory::onUsed() {
    if (countUsed_ != MAX_COUNT_USED_) ++countUsed_;
    lastUsed_ = QDateTime::currentDateTime();
}

qint64 VeskSynchronizationRunConfigurationHistory::_indexAddedInDay(qint64 age) {
    if (age <= 0) return 64;
    qint64 added = 64;
    for (qint64 d = 1; d <= age && d < DAY_MS; d *= 2) added -= 2;
    return added;
}

qint64 VeskSynchronizationRunConfigurationHistory::_indexAddedOverMonth(qint64 age) {
    return -((age - MONTH_MS) / DAY_MS);
}

quint32 VeskSynchronizationRunConfigurationHistory::indexUsed(const QDateTime& now) const {
    const QDateTime at = now.isNull() ? QDateTime::currentDateTime() : now;
    const qint64 age = lastUsed_.isNull() ? 0 : lastUsed_.msecsTo(at);
    qint64 added = 0;
    if (age < DAY_MS)
        added = _indexAddedInDay(age);
    else if (age >= MONTH_MS)
        added = _indexAddedOverMonth(age);
    const qint64 index = qint64(countUsed_) + added;
    if (index < 0) return 1;
    if (index > qint64(MAX_COUNT_USED_)) return MAX_COUNT_USED_;
    qDebug("kob::cache::syncrc_his::index %lld (count=%u added=%lld).", static_cast<long long>(index), countUsed_,
           static_cast<long long>(added));
    return quint32(index);
}

void VeskSynchronizationRunConfigurationHistory::_m_dup(const VeskSynchronizationRunConfigurationHistory& other) {
    VeskSynchronizationRunConfiguration::_m_dup(other);
    countUsed_ = other.countUsed_;
    lastUsed_ = other.lastUsed_;
}

void VeskSynchronizationRunConfigurationHistory::_m_destruct() {
    VeskSynchronizationRunConfiguration::_m_destruct();
    countUsed_ = 0;
}
