/*
 * Builds the fixed-size window that shows one ImageView in the "PARTIJ FOTO" frame, and
 * ShowPhotoFullScreen copies a label's pixmap into it and opens it modally. A picture of zero
 * width gives the warning and false, and the window is not opened.
 */
#include "bidding/unPhotoFullScreen.h"

#include "common/chrome.h"
#include "common/openwindow.h"
#include "common/unWarningMessage.h"
#include "platform/ui/imageview.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmPhotoFullScreen::TfrmPhotoFullScreen(QWidget *parent)
    : ViewerFrame(parent, Chrome::FixedWindowFlags)
{
    buildControls();
    addCloseCommand();
}

void TfrmPhotoFullScreen::buildControls()
{
    QVBoxLayout *column = buildFrame(this, kSize, QStringLiteral("PARTIJ FOTO"));
    Image1 = new ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setBackground(Palette::color(Palette::PhotoBackground));
    column->addWidget(Image1, 1);
}

bool ShowPhotoFullScreen(const QLabel *Image)
{
    if (!Image)
        return false;
    const QPixmap picture = Image->pixmap();
    if (picture.width() == 0) {
        ShowWarningMessage(
            QStringLiteral("Geen afbeelding beschikbaar!\r\n\r\nrechter muis-klik op "
                           "de grijze achtergrond om een nieuwe foto in te laden"),
            false);
        return false;
    }
    // The result is what OpenModal reports.
    return OpenModal<TfrmPhotoFullScreen>(
        QStringLiteral("ShowPhotoFullScreen"), OpenAs::Normal,
        [&picture](TfrmPhotoFullScreen &window) { window.Image1->setPixmap(picture); });
}
