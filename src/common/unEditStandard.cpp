#include "common/unEditStandard.h"

#include "common/palette.h"
#include "common/titleborder.h"
#include "platform/ui/panel.h"

namespace {

DialogFrame::Design design()
{
    DialogFrame::Design d;
    d.size = QSize(TfrmEditStandard::kWidth, TfrmEditStandard::kHeight);
    d.frameWidth = 1;
    d.titleHeight = Chrome::TitleHeight;
    d.titlePixels = Palette::SmallTitlePixels;
    d.draggable = false; // the window has a title bar of its own
    d.ok = {QStringLiteral("F2 : OK"), {QKeySequence(Qt::Key_F2)}, {}};
    return d;
}

} // namespace

TfrmEditStandard::TfrmEditStandard(QWidget *parent)
    : DialogFrame(design(), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(pnlTitle, &Panel::doubleClicked, this, &TfrmEditStandard::PNLTITLEDblClick);
    pnlMain = content()->parentWidget();
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFont(Palette::arial(Palette::FieldPixels));
}

void TfrmEditStandard::PNLTITLEDblClick()
{
    ToggleTitleBorder(this);
}
