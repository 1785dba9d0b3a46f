/*
 * Shows a text as a read-only newsletter in a draggable, titled modal box, and can print it. The
 * OK command is also the close command; its keys are Escape, Return and Enter. The text area is
 * disabled, so those keys reach the window's commands instead of the text. Its palette is reset so
 * it still looks enabled. The print command sits alone at the right end of the tool bar and prints
 * the plain text in the area's own font.
 */
#include "overviews/unNewsbrief.h"

#include "common/headericons.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "data/runlogged.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"
#include "platform/ui/printtext.h"
#include "platform/ui/toolbar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTextBorder = 15; // pixels of white round the text
constexpr int kTextPixels = 12;

// Escape, Return and Enter all trigger OK, so any of them leaves the box. F12 is kept as the
// cancel key.
DialogFrame::Design design()
{
    DialogFrame::Design d = DialogFrame::titledBox(TfrmNewsletter::kSize, 1);
    d.draggable = true;
    d.ok = {
        QStringLiteral("&VERDER NAAR HOOFDMENU"),
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
        {}};
    d.cancel = {QStringLiteral("F12 : ANNULEER"), {QKeySequence(Qt::Key_F12)}, {}};
    return d;
}

} // namespace

TfrmNewsletter::TfrmNewsletter(QWidget *parent)
    : DialogFrame(design(), parent)
{
    buildControls();
    addCommands();
}

void TfrmNewsletter::buildControls()
{
    setWindowTitle(QStringLiteral("NIEUWSBRIEF"));
    // PNLTITLE is only a second name for the frame's title panel; the help icon is laid out at its
    // right end.
    PNLTITLE = pnlTitle;
    PNLTITLE->setCaption(QStringLiteral("NIEUWSBRIEF"));
    auto *titleRow = new QHBoxLayout(PNLTITLE);
    titleRow->setContentsMargins(0, 0, 8, 0);
    titleRow->addStretch(1);
    imHelp = new QLabel(PNLTITLE);
    imHelp->setPixmap(informationIcon(32));
    titleRow->addWidget(imHelp);

    pnlText = new Panel(this);
    pnlText->setColor(Qt::white);
    content()->addWidget(pnlText);
    // Nothing in it takes the focus or the mouse: the keys stay with the window's commands.
    pnlText->setEnabled(false);
    auto *column = new QVBoxLayout(pnlText);
    column->setContentsMargins(kTextBorder, kTextBorder, kTextBorder, kTextBorder);
    memNewsletter = new QTextEdit(pnlText);
    memNewsletter->setReadOnly(true);
    memNewsletter->setAcceptRichText(false);
    memNewsletter->setFrameShape(QFrame::NoFrame);
    memNewsletter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memNewsletter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memNewsletter->setFont(Palette::arial(kTextPixels));
    // Disabled, it would draw its text grey: it keeps the look of an enabled area.
    QPalette look = memNewsletter->palette();
    look.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    look.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    memNewsletter->setPalette(look);
    column->addWidget(memNewsletter);
}

void TfrmNewsletter::addCommands()
{
    // Closing means confirming, and the cancel button is hidden, so the box shows a single way
    // out.
    acClose = acOK;
    btnCancel->hide();
    acPrint = addCommand(ActionList1, nullptr,
                         {QStringLiteral("&AFDRUKKEN"), {QKeySequence(Qt::ALT | Qt::Key_A)}, {}},
                         this, QuietHandler(this, &TfrmNewsletter::acPrintExecute));
    // At the far right: a stretch far stronger than the tool bar's own one stands before it.
    ActionButton *print = tbBranchMarket->addButton(acPrint);
    if (auto *row = qobject_cast<QBoxLayout *>(tbBranchMarket->layout()))
        row->insertStretch(row->indexOf(print), 1000);
}

void TfrmNewsletter::SetText(const QString &Text)
{
    memNewsletter->setPlainText(Text);
}

// The print job is named after the day of printing, for example "NIEUWSBRIEF" followed by today's
// formatted date.
QString TfrmNewsletter::JobName()
{
    return QStringLiteral("NIEUWSBRIEF ") + Rtl::formatDate(Rtl::DateTime::now());
}

void TfrmNewsletter::acPrintExecute()
{
    PrintText::printDirect(memNewsletter->toPlainText(), memNewsletter->font(), JobName(), this);
}

void ShowNewsletterForm(const QString &Text)
{
    // A text that is empty after Rtl::trimControls opens no window at all.
    if (Rtl::trimControls(Text).isEmpty())
        return;
    OpenModal<TfrmNewsletter>(QStringLiteral("ShowNewsletterForm"), OpenAs::Normal,
                              [&](TfrmNewsletter &window) { window.SetText(Text); });
}
