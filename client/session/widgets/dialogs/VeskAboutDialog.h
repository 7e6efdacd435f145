#pragma once
// The application's name and version, its help links, the operating system
// and the client's folders, and the versions of the engine and of the
// libraries behind it: the engine's taken from its version line, OpenSSL's
// and libwebsockets' from the libraries the client runs with. The engine
// program is run for its line on a thread of its own, so the window never
// waits for it; its rows read "..." until it has answered, and "-" when it
// could not be run or printed something else. "Copy to Clip Board" copies
// the same facts as a plain-text report, once the engine has answered.
#include <QString>
#include <QStringList>

#include "client/shell/widgets/VeskDialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

class VeskAboutDialog : public VeskDialog {
    Q_OBJECT

public:
    explicit VeskAboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    static void s_exec(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The report; complete once engineVersionsKnown().
    QString clipboardText() const { return _clipboardText; }
    bool engineVersionsKnown() const { return _engineVersionsKnown; }

    // The engine's version line: its version (the last word before the
    // first "/"), the ZYR library's and Kelv's (each the word after its
    // keyword). The three are only appended to.
    static void _parseBanner(const QString& banner, QString& engineVersion, QString& libraryVersion,
                             QString& kelvVersion);
    // The version number of an OpenSSL version text ("OpenSSL 3.0.15 3 Sep
    // 2024" gives 3.0.15); empty for a text of another form.
    static QString _parseOpensslBanner(const QString& banner);
    // The version of a libwebsockets version text ("4.1.6-v4.1.6" gives
    // "4.1.6-v4.1.6", "4.1.6-" without a build hash gives 4.1.6).
    static QString _parseLibwebsocketsVersion(const QString& version);
    // The texts of the libraries the client runs with.
    static QString opensslVersionText();
    static QString libwebsocketsVersionText();

private slots:
    void _copyToClipBoardButtonOnPressed();
    void _onEngineBannerRead(const QString& banner);

private:
    // The window's parts, top down, each adding its lines to the report:
    // the name and version, the help links, the system, the libraries;
    // then the buttons, and the engine's version line read on a thread of
    // its own.
    void _addHeader(QVBoxLayout& main, QStringList& report);
    void _addHelpGroup(QVBoxLayout& main, QStringList& report);
    void _addSystemGroup(QVBoxLayout& main, QStringList& report);
    void _addLibrariesGroup(QVBoxLayout& main, QStringList& report);
    void _addButtons(QVBoxLayout& main);
    void _readEngineBanner();

    QString _clipboardText;
    QString _reportHead;
    bool _engineVersionsKnown = false;
    QString _openssl, _libwebsockets;
    QLabel* _libraryLabel = nullptr;
    QLabel* _kelvLabel = nullptr;
    QLabel* _engineLabel = nullptr;
    QPushButton* _copyButton = nullptr;
};
