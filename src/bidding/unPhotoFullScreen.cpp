#include "bidding/unPhotoFullScreen.h"

#include "common/chrome.h"
#include "common/openwindow.h"
#include "common/unWarningMessage.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/imageview.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QStyle>
#include <QVBoxLayout>

TfrmPhotoFullScreen::TfrmPhotoFullScreen(QWidget *parent)
    : QDialog(parent, Chrome::FixedWindowFlags)
{
    buildControls();
    addCommands();
}

void TfrmPhotoFullScreen::buildControls()
{
    const Chrome::SmallWindow parts =
        Chrome::buildSmallWindow(this, this, QSize(kWidth, kHeight), QStringLiteral("PARTIJ FOTO"));
    PNLTITLE = parts.title;
    RzToolbar1 = parts.toolBar;
    QVBoxLayout *column = parts.column;
    Image1 = new ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setBackground(Palette::color(Palette::PhotoBackground));
    column->addWidget(Image1, 1);
}

void TfrmPhotoFullScreen::addCommands()
{
    ActionList1 = new ActionList(this);
    acClose = addCommand(ActionList1, RzToolbar1,
                         {QStringLiteral("F12 : AFSLUITEN"),
                          {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                          style()->standardIcon(QStyle::SP_DialogCloseButton)},
                         this, &TfrmPhotoFullScreen::acCloseExecute, &btnClose);
}

void TfrmPhotoFullScreen::acCloseExecute()
{
    close();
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
    return OpenModal<TfrmPhotoFullScreen>(
        QStringLiteral("ShowPhotoFullScreen"), OpenAs::Normal,
        [&picture](TfrmPhotoFullScreen &window) { window.Image1->setPixmap(picture); });
}
