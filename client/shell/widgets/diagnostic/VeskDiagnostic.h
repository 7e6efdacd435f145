#pragma once
// The application diagnostic: whether the client can reach its home and
// configuration locations and load its preferences, write logs, find the
// engine program, hand private keys to the engine, and (a placeholder)
// whether it is up to date. Each module gets a status and a severity; the
// worst module severity is the application's. Everything runs on the GUI
// thread.
#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>

class QLabel;
class VeskPreferences;

class VeskDiagnostic : public QObject {
    Q_OBJECT

public:
    // 0 not checked, 1 preparing, 2 normal, 3 partial, 4 not working.
    using VeskDiagnosticModStatus = int;
    // 0 none, 1 normal, 2 notice, 3 warning, 4 fatal; higher is worse.
    using VeskDiagnosticModSeverity = int;
    using VeskDiagnosticSeverity = int;

    // A diagnostic with the checks run (the second ignoring the logging
    // switches of the preferences); never null.
    static VeskDiagnostic* load(QObject* parent);
    static VeskDiagnostic* loadIgnoringConfiguration(QObject* parent);

    explicit VeskDiagnostic(QObject* parent = nullptr);
    ~VeskDiagnostic() override;

    // Appends the five modules' states, owned by the list's owner: home
    // access, logging, communication function, public-key authentication,
    // update.
    void queryModuleStates(QList<class VeskModuleState*>& states) const;
    // The overall severity on the label, as an icon with a tool tip.
    void updateSeverity(QLabel* label) const;

    // The engine program the communication check looks for.
    static QString enginePath();

    VeskPreferences* preferences() const { return _preferences; }
    VeskDiagnosticSeverity severity() const { return _severity; }
    VeskDiagnosticModStatus homeAccessStatus() const { return _homeAccessStatus; }
    VeskDiagnosticModSeverity homeAccessSeverity() const { return _homeAccessSeverity; }
    bool homeAccessHomeLocationEmpty() const { return _homeLocationEmpty; }
    bool homeAccessHomeLocationNotIncludeUsername() const { return _homeLocationNotIncludeUsername; }
    bool homeAccessAppConfigLocationEmpty() const { return _appConfigLocationEmpty; }
    VeskDiagnosticModStatus loggingStatus() const { return _loggingStatus; }
    VeskDiagnosticModSeverity loggingSeverity() const { return _loggingSeverity; }
    bool loggingCannotOutput() const { return _loggingCannotOutput; }
    VeskDiagnosticModStatus comFuncStatus() const { return _comFuncStatus; }
    VeskDiagnosticModSeverity comFuncSeverity() const { return _comFuncSeverity; }
    bool comFuncZyrTerminalProxyNotFound() const { return _engineNotFound; }
    bool comFuncZyrTerminalProxyCannotExec() const { return _engineCannotExec; }
    VeskDiagnosticModStatus rsaAuthStatus() const { return _rsaAuthStatus; }
    VeskDiagnosticModSeverity rsaAuthSeverity() const { return _rsaAuthSeverity; }
    bool rsaAuthCannotHandlePrivateKey() const { return _cannotHandlePrivateKey; }
    VeskDiagnosticModStatus updateStatus() const { return _updateStatus; }
    VeskDiagnosticModSeverity updateSeverity() const { return _updateSeverity; }
    bool updateCannotReachUpdateServer() const { return _cannotReachUpdateServer; }
    bool updateNotUpToDate() const { return _notUpToDate; }
    bool updateNotUpToDateAndVulnerable() const { return _notUpToDateAndVulnerable; }

private:
    void _check(bool ignoringConfiguration);
    void _raise(VeskDiagnosticModSeverity severity);

    VeskPreferences* _preferences = nullptr;
    VeskDiagnosticSeverity _severity = 0;
    VeskDiagnosticModStatus _homeAccessStatus = 0;
    VeskDiagnosticModSeverity _homeAccessSeverity = 0;
    bool _homeLocationEmpty = false;
    bool _homeLocationNotIncludeUsername = false;
    bool _appConfigLocationEmpty = false;
    bool _preferencesNotLoaded = false;
    VeskDiagnosticModStatus _loggingStatus = 0;
    VeskDiagnosticModSeverity _loggingSeverity = 0;
    bool _loggingCannotOutput = false;
    VeskDiagnosticModStatus _comFuncStatus = 0;
    VeskDiagnosticModSeverity _comFuncSeverity = 0;
    bool _engineNotFound = false;
    bool _engineCannotExec = false;
    VeskDiagnosticModStatus _rsaAuthStatus = 0;
    VeskDiagnosticModSeverity _rsaAuthSeverity = 0;
    bool _cannotHandlePrivateKey = false;
    VeskDiagnosticModStatus _updateStatus = 0;
    VeskDiagnosticModSeverity _updateSeverity = 0;
    bool _cannotReachUpdateServer = false;
    bool _notUpToDate = false;
    bool _notUpToDateAndVulnerable = false;
};

// One module of the diagnostic as the table shows it.
class VeskModuleState : public QObject {
    Q_OBJECT

public:
    VeskModuleState() = default;

    int status() const { return _status; }
    void setStatus(int status) { _status = status; }
    int severity() const { return _severity; }
    void setSeverity(int severity) { _severity = severity; }
    bool off() const { return _off; }
    void setOff(bool off) { _off = off; }
    QString name() const { return _name; }
    void setName(const QString& name) { _name = name; }
    // Lines separated by line feeds, none at the end.
    QString detail() const { return _detail; }
    void setDetail(const QString& detail) { _detail = detail; }

    // The "State" column: its label and the resource path of its icon.
    QString stateLabel() const;
    QString stateIconPath() const;

private:
    int _status = 0;
    int _severity = 0;
    bool _off = false;
    QString _name;
    QString _detail;
};

// The table of the diagnostic dialog: state, function and detail.
class VeskModuleStateModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VeskModuleStateModel(QObject* parent = nullptr);
    ~VeskModuleStateModel() override;

    // Fills the list from a diagnostic run of its own.
    void load();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<VeskModuleState*> _states;
};
