#pragma once
// The static helpers that the client's windows share and that need Qt
// Widgets: the key tests of the editing keys and the lists, the process-wide
// yank buffer, information boxes, the dark colour scheme, emblem icons, the
// installation check and the documentation links. The helpers that need no
// widget are in client/shell/VeskUtility.h. Texts shown here are translated
// in the context "VeskUtility", the context of the client's shared texts.
// Everything here runs on the GUI thread.
#include <QFileDevice>
#include <QIcon>
#include <QMessageBox>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class QApplication;
class QPixmap;
class QWidget;

class VeskWidgetUtility : public QObject {
    Q_OBJECT

public:
    // Data of the tray menu's actions.
    static const QString S_ACTION_EXIT_;
    static const QString S_ACTION_SITE_MAN_;
    static const QString S_ACTION_KEY_MAN_;
    static const QString S_ACTION_PREFS_;
    // The yank buffer of the editing keys: filled by Control-K of any line or
    // text edit, read by Control-Y of any other; never saved.
    static QString CTRL_K_YANKED_;

    static const char* const VERSION_TEXT_;

    // Key tests, given a key code and the event's modifier word. "Exactly"
    // looks at Shift, Control, Alt, Meta, Keypad and GroupSwitch only.
    static bool testKeyboardModifier(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier modifier);
    static bool testKeyboardModifiers(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier first,
                                      Qt::KeyboardModifier second);
    // Backspace, A and Escape: the list keys (Control is the Command key on
    // macOS).
    static bool testKeyShortcutDelete(int key, Qt::KeyboardModifiers modifiers);
    static bool testKeyShortcutSelectAll(int key, Qt::KeyboardModifiers modifiers);
    static bool testKeyShortcutCancelSelected(int key, Qt::KeyboardModifiers modifiers);
    // The editing keys K, H and Y with the Control key held alone, whatever
    // modifier flag the platform reports for it (editingKeyModifier).
    static bool testKeyShortcutCtrlK(int key, Qt::KeyboardModifiers modifiers);
    static bool testKeyShortcutCtrlH(int key, Qt::KeyboardModifiers modifiers);
    static bool testKeyShortcutCtrlY(int key, Qt::KeyboardModifiers modifiers);
    // The modifier flag that the physical Control key sets: Meta on macOS,
    // where Qt reports the Command key as Control; Control elsewhere.
    static Qt::KeyboardModifier editingKeyModifier();

    static void saveCtrlKYanked(const QString& text);
    static QString loadCtrlKYanked();

    // A modal information box; the text is bold when an informative text is
    // given. Returns the standard button chosen.
    static int informationEx(QWidget* parent, const QString& title, const QString& text, const QString& informativeText,
                             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    // The same box with the warning icon, for a failure.
    static int warningEx(QWidget* parent, const QString& title, const QString& text, const QString& informativeText,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    // The information box, not shown; the caller owns it.
    static QMessageBox* informationEx2(QWidget* parent, const QString& title, const QString& text,
                                       const QString& informativeText, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton);

    // The dark scheme: the Fusion style with the client's dark palette.
    static void toDarkStyle(QWidget* widget);
    static void toDarkStyle(QApplication* application);
    static void toDefaultStyle(QWidget* widget);

    // The width of n characters of the widget's font, counting one more and
    // taking a character as half an em; -1 when the font has no size. For
    // n = 1 it is the height of one line of text.
    static int pixelsForCharacters(int count, const QWidget* widget);

    // A square of the given edge, at least 16.
    static QSize pixmapSize(int edge);
    // The icon of the resource for the widget's background: as drawn on a
    // light one, in the widget's text colour on a dark one (our line icons
    // are dark and nearly vanish on a dark menu).
    static QIcon iconOn(const QString& path, const QWidget* widget);

    // A message in the system tray's balloon, through the handler the program
    // installs (none: nothing is shown).
    using TrayMessageHandler = void (*)(const QString& title, const QString& message);
    static void setTrayMessageHandler(TrayMessageHandler handler);
    static void showTrayMessage(const QString& title, const QString& message);

    // A hexadecimal dump on standard output.
    static void dumpHex(const char* label, const void* bytes, int length);

    // Tells the user once per run when the application is not installed
    // where it is expected (the application location).
    static void checkInstallation(QWidget* parent);

    // " <a href=\"URL\">description</a>", nothing escaped.
    static QString makeUrlAnchorDescription(const QString& url, const QString& description);
    static QUrl makeDocumentationUrl();
    static QUrl makeSupportUrl();

    // A packed permission word (owner, user, group and other triples from bit
    // 11 down) as Qt permission flags.
    static QFileDevice::Permissions _toPermissions(quint16 word);
};
