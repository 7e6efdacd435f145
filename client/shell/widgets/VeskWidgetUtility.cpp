/*
 * Collects the helpers that the client's widgets share: shortcut tests, the yank buffer, message
 * boxes, dark styling, icon and size calculations, tray messages and help links. Most functions
 * depend only on their arguments. The yank buffer, the tray handler, the installation flag and the
 * Fusion style are kept for the whole process and have no lock, so they belong to the GUI thread.
 * The message box functions share one builder and differ in the icon and in whether they run the
 * box or hand it back.
 */
#include "client/shell/widgets/VeskWidgetUtility.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"

const QString VeskWidgetUtility::S_ACTION_EXIT_ = QStringLiteral("app:exit");
const QString VeskWidgetUtility::S_ACTION_SITE_MAN_ = QStringLiteral("app:siteman");
const QString VeskWidgetUtility::S_ACTION_KEY_MAN_ = QStringLiteral("app:keyman");
const QString VeskWidgetUtility::S_ACTION_PREFS_ = QStringLiteral("app:prefs");
// Holds the last Control-K cut for both VeskLineEdit and VeskTextEdit, so text cut in one can be
// pasted in the other.
QString VeskWidgetUtility::CTRL_K_YANKED_;
// Goes into the query of the help links. The page paths above those links carry their own "1.2",
// which does not follow a change made here.
const char* const VeskWidgetUtility::VERSION_TEXT_ = "1.2.0.36";

namespace {

// The six modifier flags the key tests look at; other bits are ignored.
constexpr unsigned kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                                   Qt::KeypadModifier | Qt::GroupSwitchModifier;

// Pages of the product's web site that the documentation and support links
// open; the query names the program and its version.
constexpr const char* kDocumentationPage = "https://selune-dialog.morvex.example/docs/1.2/";
constexpr const char* kSupportPage = "https://selune-dialog.morvex.example/support/1.2/";

// Set once and never reset, so the notice appears at most once per run.
bool installationNoticeShown = false;

unsigned bitsOf(Qt::KeyboardModifiers modifiers) {
    return unsigned(modifiers.toInt()) & kModifierMask;
}

// The page must have no query of its own, since the text added starts with a question mark:
// ?app=kob&version=1.2.0.36.
QUrl withVersionQuery(const char* page) {
    return QUrl(QString::fromLatin1(page) + QStringLiteral("?app=kob&version=") +
                QString::fromLatin1(VeskWidgetUtility::VERSION_TEXT_));
}

// Looks the text up in the context "VeskUtility", not under this class's name, so translations
// must be filed there. Without a translation the source text comes back.
QString utilityTranslated(const char* text) {
    return QCoreApplication::translate("VeskUtility", text);
}

}  // namespace

// True only when the given modifier is held and none of the other five is. Control+Shift tested
// for Control fails, because Shift remains after the wanted bit is masked out; a key on the keypad
// fails in the same way through KeypadModifier.
bool VeskWidgetUtility::testKeyboardModifier(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier modifier) {
    const unsigned held = bitsOf(modifiers);
    const unsigned wanted = unsigned(modifier) & kModifierMask;
    // NoModifier is stricter than the rest: the whole word must be zero, including bits outside
    // the mask.
    if (modifier == Qt::NoModifier) return modifiers.toInt() == 0;
    return (unsigned(modifiers.toInt()) & unsigned(modifier)) == unsigned(modifier) && (held & ~wanted) == 0;
}

// Both flags must be held and no other of the six; their order does not matter. The same flag
// given twice acts as a single one.
bool VeskWidgetUtility::testKeyboardModifiers(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier first,
                                              Qt::KeyboardModifier second) {
    const unsigned word = unsigned(modifiers.toInt());
    for (const Qt::KeyboardModifier flag : {first, second}) {
        if (flag == Qt::NoModifier) {
            // NoModifier demands an empty word, so paired with a real flag it can never match.
            if (word != 0) return false;
        } else if ((word & unsigned(flag)) != unsigned(flag)) {
            return false;
        }
    }
    const unsigned allowed = (unsigned(first) | unsigned(second)) & kModifierMask;
    return (bitsOf(modifiers) & ~allowed) == 0;
}

// On macOS Qt by default reports the Command key as ControlModifier, so there this is Command with
// Backspace.
bool VeskWidgetUtility::testKeyShortcutDelete(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_Backspace && testKeyboardModifier(modifiers, Qt::ControlModifier);
}

bool VeskWidgetUtility::testKeyShortcutSelectAll(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_A && testKeyboardModifier(modifiers, Qt::ControlModifier);
}

bool VeskWidgetUtility::testKeyShortcutCancelSelected(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_Escape && modifiers.toInt() == 0;
}

// Qt by default swaps the two keys on macOS, where MetaModifier is the physical Control key. The
// editing keys thus stay on Control on each platform and leave the Command shortcuts alone.
Qt::KeyboardModifier VeskWidgetUtility::editingKeyModifier() {
#ifdef Q_OS_MACOS
    return Qt::MetaModifier;
#else
    return Qt::ControlModifier;
#endif
}

bool VeskWidgetUtility::testKeyShortcutCtrlK(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_K && testKeyboardModifier(modifiers, editingKeyModifier());
}

bool VeskWidgetUtility::testKeyShortcutCtrlH(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_H && testKeyboardModifier(modifiers, editingKeyModifier());
}

bool VeskWidgetUtility::testKeyShortcutCtrlY(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_Y && testKeyboardModifier(modifiers, editingKeyModifier());
}

// Replaces the buffer rather than adding to it: after two cuts in a row only the second can be
// pasted.
void VeskWidgetUtility::saveCtrlKYanked(const QString& text) {
    CTRL_K_YANKED_ = text;
}

QString VeskWidgetUtility::loadCtrlKYanked() {
    return CTRL_K_YANKED_;
}

namespace {

// Builds the box without showing it. The parent, if there is one, owns it; otherwise whoever
// receives the pointer must delete it.
VeskMessageBox* newInformationBox(QWidget* parent, const QString& title, const QString& text,
                                  const QString& informativeText, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton) {
    auto* box = new VeskMessageBox(parent);
    box->setIcon(QMessageBox::Information);
    if (!title.isEmpty()) box->setWindowTitle(title);
    // The texts name files and folders as they are: a name that looks like
    // markup is shown as it stands.
    if (!text.isEmpty()) {
        if (informativeText.isEmpty()) {
            box->setTextFormat(Qt::PlainText);
            box->setText(text);
        } else {
            // Bold needs rich text, so the text is escaped before the tags go around it: R&D
            // becomes R&amp;D in the markup and is shown as R&D.
            box->setTextFormat(Qt::RichText);
            box->setText(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"));
        }
    }
    if (!informativeText.isEmpty()) {
        box->setInformativeText(informativeText);
        // Qt creates this label inside setInformativeText(), so the search has to come after that
        // call. It goes by Qt's internal object name; if no label is found, the text keeps its
        // default format.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
        }
    }
    box->setStandardButtons(buttons);
    // The default is looked up among the buttons already in the box, so the buttons must be set
    // first. A default that is not among them has no effect.
    box->setDefaultButton(defaultButton);
    return box;
}

}  // namespace

// Blocks until the box closes and returns the value of exec(), which for a standard button is its
// StandardButton value.
int VeskWidgetUtility::informationEx(QWidget* parent, const QString& title, const QString& text,
                                     const QString& informativeText, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
    qDebug("kob::util::information_ex ...");
    // Watched: a parent that goes away while the box runs takes it along.
    QPointer<VeskMessageBox> box = newInformationBox(parent, title, text, informativeText, buttons, defaultButton);
    qDebug("kob::util::information_ex params_set.");
    const int result = box->exec();
    qDebug("kob::util::information_ex result=%d.", result);
    // The result is held in a local, so it is returned even when the parent has already destroyed
    // the box.
    if (!box.isNull()) box->deleteLater();
    qDebug("kob::util::information_ex done.");
    return result;
}

int VeskWidgetUtility::warningEx(QWidget* parent, const QString& title, const QString& text,
                                 const QString& informativeText, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton) {
    QPointer<VeskMessageBox> box = newInformationBox(parent, title, text, informativeText, buttons, defaultButton);
    // The builder sets the information icon; it is replaced before exec() shows the box.
    box->setIcon(QMessageBox::Warning);
    const int result = box->exec();
    if (!box.isNull()) box->deleteLater();
    return result;
}

// Neither shows nor deletes the box: the caller runs it and reads the answer, and must delete it
// when there is no parent to do so.
QMessageBox* VeskWidgetUtility::informationEx2(QWidget* parent, const QString& title, const QString& text,
                                               const QString& informativeText, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    qDebug("kob::util::information_ex2 ...");
    QMessageBox* box = newInformationBox(parent, title, text, informativeText, buttons, defaultButton);
    qDebug("kob::util::information_ex2 params set.");
    qDebug("kob::util::information_ex2 done.");
    return box;
}

namespace {

// Setting a brush by role alone fills the active, inactive and disabled groups together. The calls
// that name a group must therefore come last, or the general ones would overwrite them.
QPalette darkPalette() {
    const QColor window(53, 53, 53);
    const QColor base(25, 25, 25);
    const QColor accent(42, 130, 218);
    const QColor disabled(128, 128, 128);
    QPalette palette;
    palette.setBrush(QPalette::Window, window);
    palette.setBrush(QPalette::WindowText, Qt::white);
    palette.setBrush(QPalette::Base, base);
    palette.setBrush(QPalette::AlternateBase, window);
    palette.setBrush(QPalette::ToolTipBase, accent);
    palette.setBrush(QPalette::ToolTipText, Qt::white);
    palette.setBrush(QPalette::Text, Qt::white);
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::ButtonText, Qt::white);
    palette.setBrush(QPalette::Link, accent);
    palette.setBrush(QPalette::Highlight, accent);
    palette.setBrush(QPalette::HighlightedText, Qt::black);
    // A factor of 200 halves the brightness, from 53 to about 26, so buttons in the active window
    // are darker than those in an inactive one.
    palette.setBrush(QPalette::Active, QPalette::Button, window.darker(200));
    palette.setBrush(QPalette::Disabled, QPalette::Button, window);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabled);
    palette.setBrush(QPalette::Disabled, QPalette::Light, window);
    return palette;
}

}  // namespace

void VeskWidgetUtility::toDarkStyle(QWidget* widget) {
    if (widget == nullptr) return;
    // A widget does not own a style set on it: one Fusion style, owned by the
    // application, serves every dark widget.
    static QPointer<QStyle> fusion;
    // The QPointer turns null when the application destroys the style, and a later call then
    // creates a new one.
    if (fusion.isNull()) {
        fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        if (!fusion.isNull()) fusion->setParent(qApp);
    }
    if (!fusion.isNull()) widget->setStyle(fusion);
    // Set even when no Fusion style could be created, so the widget gets the dark colours in
    // either case.
    widget->setPalette(darkPalette());
}

void VeskWidgetUtility::toDarkStyle(QApplication* application) {
    if (application == nullptr) return;
    // QApplication takes ownership of the style it is given and deletes it when another is set. It
    // gets an instance of its own, since the one shared by dark widgets must outlive such a
    // change.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
}

void VeskWidgetUtility::toDefaultStyle(QWidget*) {}

// Returns -1 without a widget. VeskTableView uses the result for one character as its least row
// height.
int VeskWidgetUtility::pixelsForCharacters(int count, const QWidget* widget) {
    if (widget == nullptr) return -1;
    const QFont font = widget->font();
    // The font's whole point size, as the font reports it (a fractional size
    // is rounded).
    return VeskUtility::pixelsForCharacters(count, font.pointSize(), font.pixelSize(), widget->logicalDpiX());
}

QIcon VeskWidgetUtility::iconOn(const QString& path, const QWidget* widget) {
    const QIcon icon(path);
    // Lightness runs from 0 to 255. The dark palette's window colour has 53 and gets a recoloured
    // icon; a background of 128 or more keeps the original.
    if (widget == nullptr || widget->palette().color(QPalette::Window).lightness() >= 128) return icon;
    const QColor ink = widget->palette().color(QPalette::WindowText);
    QIcon light;
    // Recolouring works on pixmaps, so the icon is rendered at these sizes and each result is
    // added to the new icon.
    for (const int edge : {16, 20, 24, 32, 48}) {
        QPixmap pixmap = icon.pixmap(QSize(edge, edge));
        if (pixmap.isNull()) continue;
        // The icon's shape, in the text's colour.
        VeskUtility::inkPixmap(&pixmap, ink);
        light.addPixmap(pixmap);
    }
    // An icon that yielded no pixmap at all falls back to the original.
    return light.isNull() ? icon : light;
}

// Sizes below 16, zero and negative ones included, are raised to 16: 10 gives 16 by 16, while 24
// stays 24 by 24.
QSize VeskWidgetUtility::pixmapSize(int edge) {
    const int side = edge < 16 ? 16 : edge;
    return QSize(side, side);
}

namespace {
VeskWidgetUtility::TrayMessageHandler trayMessageHandler = nullptr;
}  // namespace

// There is one handler at a time: a new one replaces the old, and null turns tray messages off.
void VeskWidgetUtility::setTrayMessageHandler(TrayMessageHandler handler) {
    trayMessageHandler = handler;
}

void VeskWidgetUtility::showTrayMessage(const QString& title, const QString& message) {
    // Without a handler the message is dropped silently.
    if (trayMessageHandler != nullptr) trayMessageHandler(title, message);
}

// Prints rows of 16 bytes, each led by its offset in hex, with a wider gap after the eighth byte.
// For 18 bytes the rows start at 0000 and 0010, and the second holds two. A length of zero or less
// prints only the label and an empty line, without reading the bytes.
void VeskWidgetUtility::dumpHex(const char* label, const void* bytes, int length) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::printf("%s\n", label != nullptr ? label : "");
    for (int i = 0; i < length; ++i) {
        if (i % 16 == 0) std::printf("%04x  ", unsigned(i));
        const char* after = i % 16 == 15 ? "\n" : (i % 16 == 7 ? "  " : " ");
        std::printf("%02x%s", unsigned(data[i]), after);
    }
    // Ends a partly filled row; after a full row it leaves a blank line.
    std::printf("\n");
}

void VeskWidgetUtility::checkInstallation(QWidget* parent) {
    // Once the notice was shown the folder is no longer looked up. While the folder exists the
    // flag stays unset, so later calls check again.
    if (installationNoticeShown || QDir(VeskPersistentUtility::appLocation()).exists()) return;
    // Set before the box waits: the caller's timer keeps firing inside its
    // event loop.
    installationNoticeShown = true;
    const QString text = utilityTranslated("Application is not found in '/Applications'.") + QStringLiteral("\n\n") +
                         utilityTranslated(
                             "Please make installation by dragging the application from the dmg image to the system "
                             "application folder '/Applications' if you don't.");
    QMessageBox::information(parent, utilityTranslated("Application notice"), text, QMessageBox::Ok);
}

// The result starts with a space, so it can follow a sentence directly.
QString VeskWidgetUtility::makeUrlAnchorDescription(const QString& url, const QString& description) {
    return QStringLiteral(" <a href=\"") + url + QStringLiteral("\">") + description + QStringLiteral("</a>");
}

QUrl VeskWidgetUtility::makeDocumentationUrl() {
    return withVersionQuery(kDocumentationPage);
}

QUrl VeskWidgetUtility::makeSupportUrl() {
    return withVersionQuery(kSupportPage);
}

// Qt gives each permission group four bits, so a word packed in threes cannot simply be cast. Bit
// n selects entry n of the table: octal 644 has bits 2, 5, 7 and 8 set and yields ReadOther,
// ReadGroup, WriteUser and ReadUser. Bits 12 to 15 are ignored.
QFileDevice::Permissions VeskWidgetUtility::_toPermissions(quint16 word) {
    static const QFileDevice::Permission kByBit[12] = {
        QFileDevice::ExeOther,   QFileDevice::WriteOther, QFileDevice::ReadOther,  QFileDevice::ExeGroup,
        QFileDevice::WriteGroup, QFileDevice::ReadGroup,  QFileDevice::ExeUser,    QFileDevice::WriteUser,
        QFileDevice::ReadUser,   QFileDevice::ExeOwner,   QFileDevice::WriteOwner, QFileDevice::ReadOwner,
    };
    QFileDevice::Permissions permissions;
    for (int bit = 0; bit < 12; ++bit) {
        if ((word >> bit) & 1u) permissions |= kByBit[bit];
    }
    return permissions;
}
