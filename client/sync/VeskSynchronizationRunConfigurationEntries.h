#pragma once

#include <QDateTime>
#include <QJsonObject>

#include "client/sync/VeskSynchronizationRunConfiguration.h"

// A run the user chose to keep.
class VeskSynchronizationRunConfigurationFavorite : public VeskSynchronizationRunConfiguration {
    Q_OBJECT

public:
    explicit VeskSynchronizationRunConfigurationFavorite(QObject* parent = nullptr);

    // The settings read before a faulty key are kept: a favorite is never
    // dropped.
    static VeskSynchronizationRunConfigurationFavorite* fromJson(const QJsonObject& json, QObject* parent);
    static VeskSynchronizationRunConfigurationFavorite* asEmpty(QObject* parent);
    static VeskSynchronizationRunConfigurationFavorite* createInstance(
        const VeskSynchronizationRunConfiguration& configuration, QObject* parent);
    VeskSynchronizationRunConfigurationFavorite* createClone(QObject* parent) const;
    // A new object owned by the caller.
    QJsonObject* toJson() const;
};

// A run that was run: how often, and when last.
class VeskSynchronizationRunConfigurationHistory : public VeskSynchronizationRunConfiguration {
    Q_OBJECT

public:
    static constexpr quint32 MAX_COUNT_USED_ = 4294967295u;

    explicit VeskSynchronizationRunConfigurationHistory(QObject* parent = nullptr);

    // Null when "countUsed" or "lastUsed" is no number or the run's keys
    // cannot be read.
    static VeskSynchronizationRunConfigurationHistory* fromJson(const QJsonObject& json, QObject* parent);
    static VeskSynchronizationRunConfigurationHistory* asEmpty(QObject* parent);
    // Never used yet.
    static VeskSynchronizationRunConfigurationHistory* createInstance(
        const VeskSynchronizationRunConfiguration& configuration, QObject* parent);
    VeskSynchronizationRunConfigurationHistory* createClone(QObject* parent) const;
    QJsonObject* toJson() const;

    quint32 countUsed() const { return countUsed_; }
    QDateTime lastUsed() const { return lastUsed_; }
    // One run now: the count grows (up to its maximum), the last use is now.
    void onUsed();

    // The ranking index at the time given (now when it is null): the count
    // plus a term that rewards a recent use and penalises one older than
    // thirty days, kept within 1 and the count's maximum when it falls
    // outside them.
    quint32 indexUsed(const QDateTime& now = QDateTime()) const;
    static qint64 _indexAddedInDay(qint64 age);
    static qint64 _indexAddedOverMonth(qint64 age);

    using VeskSynchronizationRunConfiguration::_m_dup;
    void _m_dup(const VeskSynchronizationRunConfigurationHistory& other);
    void _m_destruct();

private:
    quint32 countUsed_ = 0;
    QDateTime lastUsed_;
};
