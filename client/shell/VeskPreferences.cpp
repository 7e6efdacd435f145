#include "client/shell/VeskPreferences.h"

#include <memory>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskSpeedLimit.h"
#include "client/shell/VeskSpeedLimitRegistry.h"

const QString VeskPreferences::FAV_HIS_CACHE_MANNER_SHARE_ = QStringLiteral("share");
const QString VeskPreferences::FAV_HIS_CACHE_MANNER_INDIV_ = QStringLiteral("individual");
const QString VeskPreferences::DEFAULT_LOG_LEVEL_ = QStringLiteral("normal");
const QString VeskPreferences::DEFAULT_TX_CTRL_SPEED_LIMIT_;
const QString VeskPreferences::DEFAULT_TX_CTRL_PART_FILE_DIR_ = QStringLiteral(".partial");
const QString VeskPreferences::DEFAULT_FVIEW_LOCAL_FAV_HIS_CMANNER_ = QStringLiteral("share");

namespace {

// How the reader takes each kind of value; a value it does not take leaves
// the default.
bool readBool(const QJsonValue& v, bool def) {
    return v.isBool() ? v.toBool() : def;
}

// A 32-bit whole number; a number that is not whole or does not fit gives 0.
int readInt(const QJsonValue& v, int def) {
    return v.isDouble() ? v.toInt(0) : def;
}

// A 64-bit whole number, 0 when not whole.
qint64 readInt64(const QJsonValue& v, qint64 def) {
    return v.isDouble() ? v.toInteger(0) : def;
}

// A count read as a 64-bit whole number of which the low 32 bits are kept.
int readCount(const QJsonValue& v, int def) {
    return v.isDouble() ? int(quint32(quint64(v.toInteger(0)))) : def;
}

QString readText(const QJsonValue& v, const QString& def) {
    return v.isString() ? v.toString() : def;
}

QString readLevel(const QJsonValue& v, const QString& def) {
    const QString level = v.toString();
    return level.isEmpty() ? def : level;
}

}  // namespace

#define VESK_PREFS_PARAM(kind, type, getter, Setter, key, def) type getter,
#define VESK_PREFS_INIT(kind, type, getter, Setter, key, def) getter##_(getter),
VeskPreferences::VeskPreferences(const VeskLocale& locale,
                                 VESK_PREFERENCES_FIELDS(VESK_PREFS_PARAM) VeskBookmark* localBookmark,
                                 VeskSpeedLimitRegistry* speedLimitRegistry, QObject* parent)
    : QObject(parent),
      locale_(locale),
      VESK_PREFERENCES_FIELDS(VESK_PREFS_INIT) localBookmark_(localBookmark),
      speedLimitRegistry_(speedLimitRegistry) {
    if (localBookmark_) {
        localBookmark_->setParent(this);
    }
    if (speedLimitRegistry_) {
        speedLimitRegistry_->setParent(this);
    }
}
#undef VESK_PREFS_INIT

VeskPreferences* VeskPreferences::fromJsonObject(const QJsonObject& json, QObject* parent) {
    // A record without a language of its own (the key absent, or the "C"
    // locale of a machine set to no language, as written before) takes the
    // default locale, or the program's language when the program does not
    // speak the default's: with no language the Languages page had no
    // current row and refused every Save until the user chose one. A stored
    // language is kept as read.
    VeskLocale locale(json.value(QLatin1String("locale")).toString());
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        locale = VeskLocale::defaultOrProgramLanguage();
    }
#define VESK_PREFS_READ(kind, type, getter, Setter, key, def) \
    const type getter = read##kind(json.value(QLatin1String(key)), def);
    VESK_PREFERENCES_FIELDS(VESK_PREFS_READ)
#undef VESK_PREFS_READ
    VeskBookmark* bookmark = nullptr;
    const QJsonValue b = json.value(QLatin1String("localBookmark"));
    if (b.isObject()) {
        bookmark = VeskBookmark::fromJson(b.toObject(), nullptr);
    }
    VeskSpeedLimitRegistry* registry = nullptr;
    const QJsonValue r = json.value(QLatin1String("speedLimitRegistry"));
    if (r.isObject()) {
        registry = VeskSpeedLimitRegistry::fromJson(r.toObject(), nullptr);
    }
#define VESK_PREFS_ARG(kind, type, getter, Setter, key, def) getter,
    return new VeskPreferences(locale, VESK_PREFERENCES_FIELDS(VESK_PREFS_ARG) bookmark, registry, parent);
}

VeskPreferences* VeskPreferences::asEmpty(QObject* parent) {
#define VESK_PREFS_DEFAULT(kind, type, getter, Setter, key, def) type(def),
    return new VeskPreferences(VeskLocale::defaultOrProgramLanguage(),
                               VESK_PREFERENCES_FIELDS(VESK_PREFS_DEFAULT) nullptr, nullptr, parent);
#undef VESK_PREFS_DEFAULT
}
#undef VESK_PREFS_ARG
#undef VESK_PREFS_PARAM

QJsonObject VeskPreferences::toJsonObject() const {
    QJsonObject o;
    o.insert(QStringLiteral("locale"), locale_.name());
#define VESK_PREFS_WRITE(kind, type, getter, Setter, key, def) o.insert(QStringLiteral(key), QJsonValue(getter##_));
    VESK_PREFERENCES_FIELDS(VESK_PREFS_WRITE)
#undef VESK_PREFS_WRITE
    if (localBookmark_) {
        std::unique_ptr<QJsonObject> b(localBookmark_->toJson());
        o.insert(QStringLiteral("localBookmark"), *b);
    }
    if (speedLimitRegistry_) {
        o.insert(QStringLiteral("speedLimitRegistry"), speedLimitRegistry_->toJson());
    }
    return o;
}

void VeskPreferences::setLocalBookmark(const VeskBookmark* bookmark) {
    delete localBookmark_;
    localBookmark_ = bookmark ? bookmark->createClone(this) : nullptr;
}

void VeskPreferences::setSpeedLimitRegistry(const VeskSpeedLimitRegistry* registry) {
    delete speedLimitRegistry_;
    speedLimitRegistry_ = registry ? registry->createClone(this) : nullptr;
}

VeskSpeedLimitRegistry* VeskPreferences::createSpeedLimitRegistry(bool includeCurrent, QObject* parent) const {
    VeskSpeedLimitRegistry* list;
    if (speedLimitRegistry_) {
        list = speedLimitRegistry_->createClone(parent);
    } else {
        list = VeskSpeedLimitRegistry::asEmpty(parent);
        for (const QString& text : {VeskSpeedLimit::UNLIMITED, QStringLiteral("100M"), QStringLiteral("10M"),
                                    QStringLiteral("1M"), QStringLiteral("100K")}) {
            list->add(text);
        }
    }
    if (includeCurrent && !transferControlSpeedLimit_.isEmpty() && !list->find(transferControlSpeedLimit_)) {
        list->add(transferControlSpeedLimit_);
    }
    return list;
}

bool VeskPreferences::hasTransferControlFilter() const {
    return !transferControlFilterIncludeFiles_.isEmpty() || !transferControlFilterExcludeFiles_.isEmpty() ||
           !transferControlFilterIncludeDirs_.isEmpty() || !transferControlFilterExcludeDirs_.isEmpty();
}

bool VeskPreferences::fileViewerShowHiddenSystemFiles() const {
    return fileViewerShowHiddenFiles_ || fileViewerShowSystemFiles_;
}

bool VeskPreferences::matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(const QString& manner) const {
    return fileViewerLocalFolderFavoritesAndHistoriesCacheManner_.compare(manner, Qt::CaseInsensitive) == 0;
}
