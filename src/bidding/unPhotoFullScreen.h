#pragma once

#include <QDialog>

class Action;
class ActionButton;
class ActionList;
class ImageView;
class Panel;
class QLabel;
class ToolBar;

// One photo of a lot, large: "PARTIJ FOTO" over the picture, scaled to fit the window.
class TfrmPhotoFullScreen : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 800;  // client pixels
    static constexpr int kHeight = 674; // client pixels

    explicit TfrmPhotoFullScreen(QWidget *parent = nullptr);

    void acCloseExecute();

    Panel *PNLTITLE = nullptr;
    ToolBar *RzToolbar1 = nullptr;
    ActionButton *btnClose = nullptr;
    ImageView *Image1 = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acClose = nullptr;

private:
    void buildControls();
    void addCommands();
};

// Shows a copy of Image's picture in the single-photo window; an image without a picture gives
// the warning that none is there, no image nothing. False when the window could not be shown.
bool ShowPhotoFullScreen(const QLabel *Image);
