#pragma once

#include "common/viewerframe.h"

#include <QSize>

class ImageView;
class QLabel;

// One photo of a lot, large: "PARTIJ FOTO" over the picture, scaled to fit the window.
class TfrmPhotoFullScreen : public ViewerFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{800, 674}; // client pixels

    explicit TfrmPhotoFullScreen(QWidget *parent = nullptr);

    ImageView *Image1 = nullptr;

private:
    void buildControls();
};

// Shows a copy of Image's picture in the single-photo window; an image without a picture gives
// the warning that none is there, no image nothing. False when the window could not be shown.
bool ShowPhotoFullScreen(const QLabel *Image);
