#pragma once
// The four transfers of a session: each start() runs the whole transfer
// once on a new worker thread by one blocking call of the session's remote
// file system (copyTo, copyFrom, syncTo, syncFrom); a resumed run is a new
// start().
#include "client/session-operations/VeskSessionOperation.h"

class VeskSessionUploadOperation : public VeskSessionOperation {
    Q_OBJECT
public:
    explicit VeskSessionUploadOperation(QObject* sessionWidget, QObject* parent = nullptr);
    void setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix, const QList<QFileItem*>& sources,
                       const QString& destinationPath, const fs::KobZyrTransferOptions& options);
    void start() override;
};

class VeskSessionDownloadOperation : public VeskSessionOperation {
    Q_OBJECT
public:
    explicit VeskSessionDownloadOperation(QObject* sessionWidget, QObject* parent = nullptr);
    void setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix, const QList<QFileItem*>& sources,
                       const QString& destinationPath, const fs::KobZyrTransferOptions& options);
    void start() override;
};

class VeskSessionSynchronizeToRemoteOperation : public VeskSessionOperation {
    Q_OBJECT
public:
    explicit VeskSessionSynchronizeToRemoteOperation(QObject* sessionWidget, QObject* parent = nullptr);
    void setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix, const QString& sourceDirectory,
                       const QString& destinationDirectory, const fs::KobZyrTransferOptions& options);
    void start() override;

private:
    QString _sourceDirectory, _destinationDirectory;
};

class VeskSessionSynchronizeToLocalOperation : public VeskSessionOperation {
    Q_OBJECT
public:
    explicit VeskSessionSynchronizeToLocalOperation(QObject* sessionWidget, QObject* parent = nullptr);
    void setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix, const QString& sourceDirectory,
                       const QString& destinationDirectory, const fs::KobZyrTransferOptions& options);
    void start() override;

private:
    QString _sourceDirectory, _destinationDirectory;
};
