/*
 * Builds the INFO window on the viewer frame. A black window background shows as the 2 px frame
 * around a white, read-only text area that fills the column under the title panel. The title panel
 * carries the information icon at its right end, and the close command is added.
 */
#include "common/unHelp.h"

#include "common/headericons.h"
#include "common/palette.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFrame = 2;       // pixels of the black frame
constexpr int kTextBorder = 10; // pixels inside the text area

} // namespace

TfrmHelp::TfrmHelp(QWidget *parent)
    : ViewerFrame(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint)
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    QVBoxLayout *column = buildFrame(this, kSize, QStringLiteral("INFO"), kFrame);
    RzToolbar1->setProperty("tag", 1);
    auto *titleRow = new QHBoxLayout(PNLTITLE);
    titleRow->setContentsMargins(0, 0, 8, 0);
    // The stretch pushes the icon to the right edge, 8 px in from it.
    titleRow->addStretch(1);
    imInfo = new QLabel(PNLTITLE);
    imInfo->setPixmap(informationIcon(32));
    titleRow->addWidget(imInfo);
    addCloseCommand();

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
    // The white palette with autofill keeps the text area from showing the window's black.
    reInfo->setAutoFillBackground(true);
    // Stretch factor 1 gives the text area all the height the column leaves.
    column->addWidget(reInfo, 1);
}
