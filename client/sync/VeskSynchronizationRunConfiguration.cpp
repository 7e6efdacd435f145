#include "client/sync/VeskSynchronizationRunConfiguration.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>

#include "client/sync/VeskSyncFilter.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"

namespace {

void skipped(const QString& reason) {
    qDebug().noquote() << QStringLiteral("kob::cache::syncrc::from_json skipped [%1].").arg(reason);
}

// The value of a required key, false when it is missing, of another type or
// beyond its bound.
bool readSetting(const QJsonObject& json, const QString& key, bool& value) {
    const QJsonValue v = json.value(key);
    if (!v.isBool()) return false;
    value = v.toBool();
    return true;
}

bool readSetting(const QJsonObject& json, const QString& key, QString& value) {
    const QJsonValue v = json.value(key);
    if (!v.isString()) return false;
    const QString text = v.toString();
    if (text.size() > VeskSynchronizationRunConfiguration::MAX_TEXT_LENGTH_) return false;
    value = text;
    return true;
}

bool readSetting(const QJsonObject& json, const QString& key, qint64& value) {
    const QJsonValue v = json.value(key);
    if (!v.isDouble()) return false;
    // A number that is no whole 64-bit value reads as 0.
    value = v.toInteger(0);
    return true;
}

}  // namespace

VeskSynchronizationRunConfiguration::VeskSynchronizationRunConfiguration(QObject* parent) : QObject(parent) {}

#define VESK_SYNC_RC_INIT(kind, name) name##_(name),
VeskSynchronizationRunConfiguration::VeskSynchronizationRunConfiguration(
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_ARG) bool multiPlatformCompatibleZyrExclude, const QStringList& filters,
    QObject* parent)
    : QObject(parent),
      VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_INIT) multiPlatformCompatibleZyrExclude_(multiPlatformCompatibleZyrExclude),
      filters_(filters) {}
#undef VESK_SYNC_RC_INIT

VeskSynchronizationRunConfiguration::~VeskSynchronizationRunConfiguration() {
    _m_destruct();
}

#define VESK_SYNC_RC_NAME(kind, name) name,
VeskSynchronizationRunConfiguration* VeskSynchronizationRunConfiguration::createInstance(
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_ARG) bool multiPlatformCompatibleZyrExclude, const QStringList& filters,
    QObject* parent) {
    return new VeskSynchronizationRunConfiguration(
        VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_NAME) multiPlatformCompatibleZyrExclude, filters, parent);
}
#undef VESK_SYNC_RC_NAME

void VeskSynchronizationRunConfiguration::queryFilters(QStringList& filters) const {
    filters.append(filters_);
}

bool VeskSynchronizationRunConfiguration::matches(const VeskSynchronizationRunConfiguration& other) const {
#define VESK_SYNC_RC_DIFFERS(kind, name) \
    if (name##_ != other.name##_) return false;
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_DIFFERS)
#undef VESK_SYNC_RC_DIFFERS
    return multiPlatformCompatibleZyrExclude_ == other.multiPlatformCompatibleZyrExclude_ && filters_ == other.filters_;
}

QString VeskSynchronizationRunConfiguration::description() const {
    const QString source = hasRemoteAsSource_ ? QStringLiteral("R:") : QStringLiteral("L:");
    const QString destination = hasRemoteAsSource_ ? QStringLiteral("L:") : QStringLiteral("R:");
    return source + sourceDirectory_ + QStringLiteral(" => ") + destination + destinationDirectory_;
}

bool VeskSynchronizationRunConfiguration::isRunnable(QString* reason) const {
    auto refuse = [reason](const QString& what) {
        if (reason) *reason = what;
        return false;
    };
    for (const QString& rule : filters_) {
        if (!VeskSyncFilter::validate(rule)) return refuse(QStringLiteral("filter ") + rule);
    }
    if (!zsyncOptionsUsermap_.isEmpty() && !VeskSyncZsyncOptionParser::_validateXxxmapOption(zsyncOptionsUsermap_))
        return refuse(QStringLiteral("--usermap=") + zsyncOptionsUsermap_);
    if (!zsyncOptionsGroupmap_.isEmpty() && !VeskSyncZsyncOptionParser::_validateXxxmapOption(zsyncOptionsGroupmap_))
        return refuse(QStringLiteral("--groupmap=") + zsyncOptionsGroupmap_);
    return true;
}

void VeskSynchronizationRunConfiguration::_m_dup(const VeskSynchronizationRunConfiguration& other) {
    if (&other == this) return;
#define VESK_SYNC_RC_COPY(kind, name) name##_ = other.name##_;
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_COPY)
#undef VESK_SYNC_RC_COPY
    multiPlatformCompatibleZyrExclude_ = other.multiPlatformCompatibleZyrExclude_;
    filters_ = other.filters_;
}

void VeskSynchronizationRunConfiguration::_m_destruct() {
#define VESK_SYNC_RC_RESET_B(name) name##_ = false;
#define VESK_SYNC_RC_RESET_N(name) name##_ = 0;
#define VESK_SYNC_RC_RESET_S(name)
#define VESK_SYNC_RC_RESET(kind, name) VESK_SYNC_RC_RESET_##kind(name)
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_RESET)
#undef VESK_SYNC_RC_RESET
#undef VESK_SYNC_RC_RESET_B
#undef VESK_SYNC_RC_RESET_N
#undef VESK_SYNC_RC_RESET_S
    multiPlatformCompatibleZyrExclude_ = false;
}

void VeskSynchronizationRunConfiguration::_toJson(QJsonObject& json) const {
#define VESK_SYNC_RC_WRITE(kind, name) json.insert(QStringLiteral(#name), name##_);
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_WRITE)
#undef VESK_SYNC_RC_WRITE
    json.insert(QStringLiteral("multiPlatformCompatibleZyrExclude"), multiPlatformCompatibleZyrExclude_);
    if (!filters_.isEmpty()) json.insert(QStringLiteral("filters"), QJsonArray::fromStringList(filters_));
}

bool VeskSynchronizationRunConfiguration::_fromJson(const QJsonObject& json) {
    qDebug() << "kob::cache::syncrc::from_json ...";
#define VESK_SYNC_RC_READ(kind, name)                                         \
    if (!readSetting(json, QStringLiteral(#name), name##_)) {                 \
        skipped(QStringLiteral("unexpected_type, ") + QStringLiteral(#name)); \
        return false;                                                         \
    }
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_READ)
#undef VESK_SYNC_RC_READ
    const QJsonValue multiPlatform = json.value(QStringLiteral("multiPlatformCompatibleZyrExclude"));
    const bool multiPlatformAbsent = multiPlatform.isUndefined();
    multiPlatformCompatibleZyrExclude_ = multiPlatformAbsent ? true : multiPlatform.toBool(false);

    const QJsonValue filters = json.value(QStringLiteral("filters"));
    if (filters.isArray()) {
        const QJsonArray rules = filters.toArray();
        bool builtInSeen = false;
        for (const QJsonValue& rule : rules) {
            if (!rule.isString()) {
                skipped(QStringLiteral("filter_not_str"));
                return false;
            }
            const QString text = rule.toString();
            if (text.size() > MAX_TEXT_LENGTH_ || filters_.size() >= MAX_FILTERS_) {
                skipped(QStringLiteral("filter_too_long"));
                return false;
            }
            // Written before the flag existed, the built-in exclusion stood
            // twice for its multi-platform form: the flag now says so.
            if (multiPlatformAbsent && text == QLatin1String("-H")) {
                if (builtInSeen) continue;
                builtInSeen = true;
            }
            filters_.append(text);
        }
    } else if (!filters.isUndefined()) {
        skipped(QStringLiteral("filters_not_undefined"));
        return false;
    }
    qDebug() << "kob::cache::syncrc::from_json done.";
    return true;
}
