#pragma once
// One pane of a session window: the folder's path, the parent-folder and
// refresh buttons, the file list and a line with the entry count and the
// size of the files listed.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class VeskFileListModel;
class VeskFileListView;

class VeskFilePane : public QWidget {
    Q_OBJECT
public:
    VeskFilePane(VeskFileListModel* model, const QString& title, QWidget* parent = nullptr);

    VeskFileListView* view() const { return _view; }
    VeskFileListModel* model() const { return _model; }
    QToolButton* parentButton() const { return _parent; }
    QToolButton* refreshButton() const { return _refresh; }
    QLineEdit* pathEdit() const { return _path; }
    // Shows the model's folder and counts; with a message, the message.
    void updateStatus(const QString& message = QString());
    void setBusy(bool busy);
    // Folder favorites: the selector and its close button, both hidden
    // until the favorites are shown in place of the path.
    QComboBox* favoritesComboBox() const { return _favorites; }
    QToolButton* closeFavoriteSelectorButton() const { return _closeFavorites; }
    // Puts the pane's command toolbar above its path line.
    void setToolBar(QWidget* toolBar);

signals:
    void parentRequested();
    void refreshRequested();
    // The user typed a path and pressed Enter.
    void pathEntered(const QString& path);

private:
    VeskFileListModel* _model;
    VeskFileListView* _view;
    QLineEdit* _path;
    QToolButton* _parent;
    QToolButton* _refresh;
    QLabel* _status;
    QComboBox* _favorites;
    QToolButton* _closeFavorites;
};
