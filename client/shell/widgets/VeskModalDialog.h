#pragma once

#include <QDialog>
#include <QPointer>
#include <utility>

// A modal dialog made for one question. The window that asks may be closed
// and deleted while the dialog's own event loop runs (its session ended,
// the program ends), and with it a dialog it parents: the dialog is made on
// the heap, watched with the window, and accepted() then answers false, so
// that the caller returns without touching either.
template <class Dialog>
class VeskModalDialog {
public:
    template <class... Args>
    explicit VeskModalDialog(QObject* asking, Args&&... args)
        : _asking(asking), _dialog(new Dialog(std::forward<Args>(args)...)) {}
    ~VeskModalDialog() { delete _dialog.data(); }
    VeskModalDialog(const VeskModalDialog&) = delete;
    VeskModalDialog& operator=(const VeskModalDialog&) = delete;

    // Runs the dialog: true when it was accepted and both it and the
    // asking window are still there.
    bool accepted() {
        const int result = _dialog->exec();
        return _dialog && _asking && result == QDialog::Accepted;
    }
    Dialog* operator->() const { return _dialog.data(); }
    Dialog* get() const { return _dialog.data(); }

private:
    QPointer<QObject> _asking;
    QPointer<Dialog> _dialog;
};
