#pragma once
// One pane of a session window: the location header (the folder shown on a
// coloured frame, below it the path editor and the favorites selector, both
// hidden until asked for), the file list and the footer with what is
// selected against what the folder holds.
#include <QColor>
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
    // placeholder: the location shown while the model has no folder.
    VeskFilePane(VeskFileListModel* model, const QString& placeholder, QWidget* parent = nullptr);

    VeskFileListView* view() const { return _view; }
    VeskFileListModel* model() const { return _model; }
    QLineEdit* pathEdit() const { return _path; }
    QLabel* locationLabel() const { return _location; }
    // Shows the model's folder and counts; with a message, the message.
    void updateStatus(const QString& message = QString());
    // The location header shows the text in place of the folder until the
    // next listing.
    void setLocationText(const QString& text);
    void clearStatus();
    // The path editor, filled with the folder, shown with its text selected
    // in place of the location, on the editor's own colour.
    void showPathEdit();
    // Back to the location: editor and favorites selector hidden, the
    // pane's own colour and tool tip again.
    void showLocation();
    // The favorites selector and its close button in place of the
    // location, on the selector's own colour and without the double-click
    // hint.
    void showFavorites();
    // The pane the user pressed in last is drawn active, the other one not;
    // an open editor or selector keeps its colour until it closes.
    void setActive(bool active);
    QColor frameColor() const;
    void setBusy(bool busy);
    // Folder favorites: the selector and its close button, both hidden
    // until the favorites are shown in place of the path.
    QComboBox* favoritesComboBox() const { return _favorites; }
    QToolButton* closeFavoriteSelectorButton() const { return _closeFavorites; }
    // Puts the pane's command toolbar above its path line.
    void setToolBar(QWidget* toolBar);

signals:
    // The user typed a path and pressed Enter.
    void pathEntered(const QString& path);
    // A double click on the location header.
    void locationDoubleClicked();

private:
    void _applyFrameColor(const QColor& color);

    VeskFileListModel* _model;
    QWidget* _frame = nullptr;
    QColor _frameColor{QStringLiteral("#BFCDDB")};
    VeskFileListView* _view;
    QString _placeholder;
    QLabel* _location;
    QLineEdit* _path;
    QLabel* _status;
    // Whether the status line shows the selection's summary (not a message
    // or "Listing..."): only that is rewritten when the selection changes.
    bool _statusShowsSelection = false;
    bool _selectionStatusQueued = false;
    QComboBox* _favorites;
    QToolButton* _closeFavorites;
};
