#pragma once
// What the program's entry does before and after its event loop, apart from
// the entry itself so that the tests run it.
#include <QString>

class QLocale;
class QTranslator;
class QWidget;

namespace kob {

// Preferences, client log, locations, translation, tidying and the tray
// icon: everything before the login window opens. The translator stays
// installed until the process ends.
void prepareApplication();
// Installs the translation of the locale from the bundle's resources
// beside the application location ("kob_" and the locale's name, shortened
// as Qt's locale search does), also when no file is found; the translator
// stays installed until the process ends.
QTranslator* installTranslation(const QLocale& locale);
// Installs, beside the client's own translation, Qt's translation of the
// same language from Qt's translations folder, for the texts Qt's own
// widgets and dialogs show (the standard buttons Yes, No, OK, Cancel); none
// when the client's translation found no file, so that the whole window
// speaks one language. The translator stays installed until the process
// ends; null when none was installed.
QTranslator* installQtTranslation(const QTranslator& own);
// What prepareApplication installs to tell the user of the shell's
// troubles: a repository it cannot read or write, and (once) a keyring
// that cannot keep site passwords.
void installUserNotices();
// The reason, in plain words, why no session can start (the engine program
// beside the client is missing or not runnable); empty when it is there.
QString engineProblem(const QString& enginePath);
// Tells the user of engineProblem's finding with a modal box; false when
// there was one.
bool checkEngine(QWidget* parent, const QString& enginePath);
void finishApplication(int exitCode);

}  // namespace kob
