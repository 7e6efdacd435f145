#include "client/shell/widgets/diagnostic/VeskDiagnostic.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

const char kEngineInBundle[] = "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";

QString translated(const char* text) {
    return VeskDiagnostic::tr(text);
}

// The detail text: the lines, each ended by a line feed, without the last.
QString joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

VeskModuleState* stateOf(int status, int severity, const char* name, QStringList lines) {
    auto* state = new VeskModuleState();
    state->setStatus(status);
    state->setSeverity(severity);
    state->setName(translated(name));
    state->setDetail(joined(lines));
    return state;
}

// The line every module starts with; the two others are known only where
// they can happen.
QStringList statusLine(int status, bool partialKnown, bool preparingKnown) {
    if (status == 4) return {translated("Not working")};
    if (status == 2) return {translated("Working normally.")};
    if (status == 3 && partialKnown) return {translated("Working partially.")};
    if (status == 1 && preparingKnown) return {translated("On preparation.")};
    return {};
}

}  // namespace

VeskDiagnostic::VeskDiagnostic(QObject* parent) : QObject(parent) {}

VeskDiagnostic::~VeskDiagnostic() {
    delete _preferences;
}

VeskDiagnostic* VeskDiagnostic::load(QObject* parent) {
    auto* diagnostic = new VeskDiagnostic(parent);
    diagnostic->_check(false);
    return diagnostic;
}

VeskDiagnostic* VeskDiagnostic::loadIgnoringConfiguration(QObject* parent) {
    auto* diagnostic = new VeskDiagnostic(parent);
    diagnostic->_check(true);
    return diagnostic;
}

QString VeskDiagnostic::enginePath() {
    // The engine beside the client in the bundle-shaped tree that was
    // installed, under the prefix the program runs from.
    return VeskPersistentUtility::appLocationPrefixedPath(QString::fromUtf8(kEngineInBundle));
}

void VeskDiagnostic::_raise(VeskDiagnosticModSeverity severity) {
    if (severity > _severity) _severity = severity;
}

void VeskDiagnostic::_check(bool ignoringConfiguration) {
    _homeLocationEmpty = VeskPersistentUtility::homeLocation().isEmpty();
    _appConfigLocationEmpty = VeskPersistentUtility::appConfigurationLocation().isEmpty();
    VeskPreferences* preferences = VeskPersistentUtility::loadPreferences(nullptr);
    _preferencesNotLoaded = preferences == nullptr;
    if (_homeLocationEmpty || _appConfigLocationEmpty || _preferencesNotLoaded) {
        _homeAccessStatus = 4;
        _homeAccessSeverity = 4;
    } else if (_homeLocationNotIncludeUsername) {
        _homeAccessStatus = 3;
        _homeAccessSeverity = 3;
    } else {
        _homeAccessStatus = 2;
        _homeAccessSeverity = 1;
    }
    _raise(_homeAccessSeverity);
    if (preferences == nullptr) return;
    delete _preferences;
    _preferences = preferences;

    const bool localDataEmpty = VeskPersistentUtility::appLocalDataLocation().isEmpty();
    if (ignoringConfiguration || _preferences->sessionLog() || _preferences->externalCooperationLog()) {
        _loggingCannotOutput = localDataEmpty;
    } else {
        _loggingCannotOutput = false;
    }
    _loggingStatus = _loggingCannotOutput ? 4 : 2;
    _loggingSeverity = _loggingCannotOutput ? 2 : 1;
    _raise(_loggingSeverity);

    _engineNotFound = !QFileInfo::exists(enginePath());
    _comFuncStatus = _engineNotFound ? 4 : 2;
    _comFuncSeverity = _engineNotFound ? 3 : 1;
    _raise(_comFuncSeverity);

    // A stored private key reaches the engine as a temporary file there.
    _cannotHandlePrivateKey = localDataEmpty;
    _rsaAuthStatus = _cannotHandlePrivateKey ? 4 : 2;
    _rsaAuthSeverity = _cannotHandlePrivateKey ? 3 : 1;
    _raise(_rsaAuthSeverity);

    _updateStatus = 1;
    _updateSeverity = 0;
}

void VeskDiagnostic::queryModuleStates(QList<VeskModuleState*>& states) const {
    QStringList home = statusLine(_homeAccessStatus, true, false);
    if (_homeLocationEmpty) home << translated("Cannot get home location.");
    if (_appConfigLocationEmpty) home << translated("Cannot get configuration location.");
    if (_preferencesNotLoaded) home << translated("Cannot load the preferences.");
    states.append(stateOf(_homeAccessStatus, _homeAccessSeverity, QT_TR_NOOP("Home access"), home));

    QStringList logging = statusLine(_loggingStatus, false, false);
    if (_loggingCannotOutput) logging << translated("Cannot write logs.");
    VeskModuleState* loggingState = stateOf(_loggingStatus, _loggingSeverity, QT_TR_NOOP("Logging"), logging);
    loggingState->setOff(_preferences != nullptr && !_preferences->sessionLog() &&
                         !_preferences->externalCooperationLog());
    states.append(loggingState);

    QStringList com = statusLine(_comFuncStatus, false, false);
    if (_engineNotFound) {
        com << translated("An external communication program was not found.");
        if (!QDir(VeskPersistentUtility::appLocation()).exists()) {
            com << translated("The application folder was not found.")
                << translated("Please install application dragging it from dmg to '/Applications'.");
        }
    }
    states.append(stateOf(_comFuncStatus, _comFuncSeverity, QT_TR_NOOP("Communication Function"), com));

    QStringList rsa = statusLine(_rsaAuthStatus, false, false);
    if (_cannotHandlePrivateKey) rsa << translated("Cannot handle any private keys in performing authentication.");
    states.append(stateOf(_rsaAuthStatus, _rsaAuthSeverity, QT_TR_NOOP("Public key authentication"), rsa));

    QStringList update = statusLine(_updateStatus, false, true);
    if (_cannotReachUpdateServer) update << translated("Cannot reach to an update server.");
    if (_notUpToDate) update << translated("This application is not up to date.");
    if (_notUpToDateAndVulnerable) {
        update << translated("This application is not up to date and includes some vulnerabilities.");
    }
    states.append(stateOf(_updateStatus, _updateSeverity, QT_TR_NOOP("Update"), update));
}

void VeskDiagnostic::updateSeverity(QLabel* label) const {
    const char* tip = nullptr;
    const char* icon = nullptr;
    switch (_severity) {
        case 1:
            tip = QT_TR_NOOP("Application is working normally.");
            icon = ":icons/Normal.svg";
            break;
        case 2:
            tip = QT_TR_NOOP("Application has some notices.");
            icon = ":icons/Notice.svg";
            break;
        case 3:
            tip = QT_TR_NOOP("Application is working in warning conditions.");
            icon = ":icons/Warning.svg";
            break;
        case 4:
            tip = QT_TR_NOOP("Application is working in fatal conditions.");
            icon = ":icons/Fatal.svg";
            break;
        default:
            return;
    }
    if (label == nullptr) return;
    label->setToolTip(tr(tip));
    const QSize size = VeskWidgetUtility::pixmapSize(VeskWidgetUtility::pixelsForCharacters(1, label));
    label->setPixmap(QIcon(QString::fromLatin1(icon)).pixmap(size));
}

QString VeskModuleState::stateLabel() const {
    switch (_status) {
        case 2:
            return VeskModuleStateModel::tr("Normal");
        case 3:
            return _off ? VeskModuleStateModel::tr("Off") : VeskModuleStateModel::tr("Partial");
        case 4:
            return _off ? VeskModuleStateModel::tr("Off") : VeskModuleStateModel::tr("Dead");
        case 1:
            return VeskModuleStateModel::tr("Prepare");
        default:
            return VeskModuleStateModel::tr("Unknown");
    }
}

QString VeskModuleState::stateIconPath() const {
    if (_severity == 1) return QStringLiteral(":icons/Normal.svg");
    if (_off) return QStringLiteral(":icons/Off.svg");
    switch (_severity) {
        case 2:
            return QStringLiteral(":icons/Notice.svg");
        case 3:
            return QStringLiteral(":icons/Warning.svg");
        case 4:
            return QStringLiteral(":icons/Fatal.svg");
        default:
            return QStringLiteral(":icons/Off.svg");
    }
}

VeskModuleStateModel::VeskModuleStateModel(QObject* parent) : QAbstractTableModel(parent) {}

VeskModuleStateModel::~VeskModuleStateModel() {
    qDeleteAll(_states);
}

void VeskModuleStateModel::load() {
    VeskDiagnostic* diagnostic = VeskDiagnostic::loadIgnoringConfiguration(nullptr);
    beginResetModel();
    diagnostic->queryModuleStates(_states);
    endResetModel();
    delete diagnostic;
}

QModelIndex VeskModuleStateModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= _states.size() || column < 0 || column >= 3) return QModelIndex();
    return createIndex(row, column, _states.at(row));
}

QModelIndex VeskModuleStateModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskModuleStateModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_states.size());
}

int VeskModuleStateModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant VeskModuleStateModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _states.size() || index.column() >= 3) return QVariant();
    const VeskModuleState* state = _states.at(index.row());
    switch (role) {
        case Qt::TextAlignmentRole:
            return index.column() == 2 ? int(Qt::AlignLeft | Qt::AlignTop) : int(Qt::AlignCenter);
        case Qt::DecorationRole:
            if (index.column() == 0) return QIcon(state->stateIconPath());
            return QVariant();
        case Qt::DisplayRole:
            if (index.column() == 0) return state->stateLabel();
            if (index.column() == 1) return state->name();
            return state->detail();
        default:
            return QVariant();
    }
}

QVariant VeskModuleStateModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0 || section > 2) return QVariant();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) {
        static const char* const kHeaders[] = {QT_TR_NOOP("State"), QT_TR_NOOP("Function"), QT_TR_NOOP("Detail")};
        return tr(kHeaders[section]);
    }
    return QVariant();
}
