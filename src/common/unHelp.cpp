#include "common/unHelp.h"

#include "common/chrome.h"
#include "common/headericons.h"
#include "common/palette.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFrame = 2;       // pixels of the black frame
constexpr int kTextBorder = 10; // pixels inside the text area

} // namespace

TfrmHelp::TfrmHelp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setFixedSize(kWidth, kHeight);
    if (const QScreen *s = screen())
        move(s->geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    column->setSpacing(0);

    PNLTITLE = Chrome::buildTitlePanel(this, QStringLiteral("INFO"), Chrome::Gradient::None);
    PNLTITLE->setBorderSides(Panel::NoSides);
    auto *titleRow = new QHBoxLayout(PNLTITLE);
    titleRow->setContentsMargins(0, 0, 8, 0);
    titleRow->addStretch(1);
    imInfo = new QLabel(PNLTITLE);
    imInfo->setPixmap(informationIcon(32));
    titleRow->addWidget(imInfo);
    column->addWidget(PNLTITLE);

    RzToolbar1 = new ToolBar(this);
    RzToolbar1->setFixedHeight(Chrome::ToolBarHeight);
    RzToolbar1->setProperty("tag", 1);
    column->addWidget(RzToolbar1);
    ActionList1 = new ActionList(this);
    acClose = addCommand(ActionList1, RzToolbar1,
                         {QStringLiteral("F12 : AFSLUITEN"),
                          {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                          style()->standardIcon(QStyle::SP_DialogCloseButton)},
                         this, &TfrmHelp::acCloseExecute, &btnClose);

    reInfo = new QTextEdit(this);
    reInfo->setReadOnly(true);
    reInfo->setFrameShape(QFrame::NoFrame);
    reInfo->setFont(Palette::arial(Palette::InfoTextPixels));
    reInfo->document()->setDocumentMargin(kTextBorder);
    QPalette white = reInfo->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    reInfo->setPalette(white);
    reInfo->setAutoFillBackground(true);
    column->addWidget(reInfo, 1);
}

void TfrmHelp::acCloseExecute()
{
    close();
}
