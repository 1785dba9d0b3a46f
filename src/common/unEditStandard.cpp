/*
 * Builds the small OK/cancel dialog from a titled-box design and exposes the frame's content
 * holder as pnlMain, with the field font.
 */
#include "common/unEditStandard.h"

#include "common/palette.h"
#include "common/titleborder.h"
#include "platform/ui/panel.h"

#include <QVBoxLayout>

namespace {

DialogFrame::Design design()
{
    DialogFrame::Design d = DialogFrame::titledBox(TfrmEditStandard::kSize, 1);
    // Takes the cancel command from a default design in place of the one titledBox sets.
    d.cancel = DialogFrame::Design().cancel; // "F12 : ANNULEER"
    return d;
}

} // namespace

TfrmEditStandard::TfrmEditStandard(QWidget *parent)
    : DialogFrame(design(), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(pnlTitle, &Panel::doubleClicked, this, &TfrmEditStandard::PNLTITLEDblClick);
    // pnlMain is the parent of content(), not content() itself.
    pnlMain = content()->parentWidget();
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFont(Palette::arial(Palette::FieldPixels));
}

void TfrmEditStandard::PNLTITLEDblClick()
{
    ToggleTitleBorder(this);
}
