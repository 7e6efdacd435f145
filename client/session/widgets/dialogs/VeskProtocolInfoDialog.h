#pragma once
// How a session talks to its server: the file-transfer protocol, the
// security layers, the transport (and the file its statistics are recorded
// in), the server key's algorithm and fingerprints, the cipher and the
// authentication scheme. A snapshot of the session when it was opened;
// "Copy to Clip Board" copies the same facts as a plain-text report.
#include <QString>

#include "client/shell/widgets/VeskDialog.h"

class VeskSessionWidget;

class VeskProtocolInfoDialog : public VeskDialog {
    Q_OBJECT

public:
    VeskProtocolInfoDialog(const QString& securityProtocol, const QString& transportProtocol,
                           const QString& serverKeyAlgorithm, const QString& serverKeyFingerPrint,
                           const QString& encryptionCipher, const QString& authenticationScheme,
                           const QString& statRecordingPath, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());

    // Shows the dialog of the session modally; nothing without a session.
    static void s_exec(const VeskSessionWidget* session, QWidget* parent);

    QString clipboardText() const { return _clipboardText; }

private slots:
    void _copyToClipBoardButtonOnPressed();

private:
    QString _clipboardText;
};
