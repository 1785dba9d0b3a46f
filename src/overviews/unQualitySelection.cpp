/*
 * Lets the user tick the conditions of a selection, one by one in a four-column check list or at
 * once by clicking a basket's title. The constructor lays out a grey info bar, a horizontally
 * scrolling strip of basket columns, and the check list. OpenQualitySelection then calls
 * BuildBasketPanels to fill the strip and LoadConditions to fill the list. Selections go in and
 * come out as a ';'-delimited string of condition ids: LoadConditions ticks the ids it finds, and
 * ConditionList writes the ticked ones back. A clicked title turns green until a single-shot timer
 * sets it back to yellow.
 */
#include "overviews/unQualitySelection.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unProgress.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/text.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/checklist.h"
#include "platform/ui/desktop.h"
#include "platform/ui/panel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kInfoHeight = 28;        // pixels
constexpr int kStripHeight = 150;      // pixels
constexpr int kColumnWidth = 200;      // pixels of a basket column
constexpr int kColumnHeightLoss = 20;  // pixels a column stays below the scroll box's height
constexpr int kBasketTitleHeight = 20; // pixels
constexpr int kMemoPixels = 8;         // Arial size of a basket's lines
constexpr int kQualityColumns = 4;     // of the check list
constexpr int kQualityItemHeight = 17; // pixels
const QColor kInfoGrey(192, 192, 192);

DialogFrame::Design design()
{
    // The box is sized from the first monitor. OK responds to both F2 and Return.
    DialogFrame::Design d =
        DialogFrame::titledBox(Desktop::firstMonitorSize(Desktop::monitorSizes()));
    d.ok = {QStringLiteral("F2: OK"), {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)}, {}};
    return d;
}

} // namespace

TfrmQualitySelection::TfrmQualitySelection(QWidget *parent)
    : DialogFrame(design(), parent)
{
    move(0, 0);
    setWindowTitle(QStringLiteral("CONDITIE SELECTIE"));
    pnlTitle->setCaption(QStringLiteral("CONDITIE SELECTIE"));

    // The index is taken before inserting, so "ALLE SELECTIES VERWIJDEREN" lands just before
    // Cancel.
    const int beforeCancel = tbBranchMarket->indexOf(btnCancel);
    acClearAll = addCommand(
        ActionList1, nullptr,
        {QStringLiteral("F3 : ALLE SELECTIES VERWIJDEREN"), {QKeySequence(Qt::Key_F3)}, {}}, this,
        QuietHandler(this, &TfrmQualitySelection::acClearAllExecute));
    btnClearAll = tbBranchMarket->insertButton(beforeCancel, acClearAll);

    auto *content = new QWidget(this);
    content->setGeometry(contentRect());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlInfo = new Panel(content);
    pnlInfo->setFixedHeight(kInfoHeight);
    pnlInfo->setColor(kInfoGrey);
    pnlInfo->setProperty("tag", 1); // keeps its grey under the common style
    auto *infoRow = new QVBoxLayout(pnlInfo);
    infoRow->setContentsMargins(8, 0, 8, 0);
    lblInfo = new QLabel(
        QStringLiteral("CLICK OP DE GROEP-TITEL OM DE BIJBEHORENDE CONDITIES TE SELECTEREN"),
        pnlInfo);
    lblInfo->setFont(Palette::arial(Palette::FieldPixels, true));
    infoRow->addWidget(lblInfo);
    column->addWidget(pnlInfo);

    pnlBaskets = new Panel(content);
    pnlBaskets->setFixedHeight(kStripHeight);
    auto *strip = new QVBoxLayout(pnlBaskets);
    strip->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(pnlBaskets);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_basketRow = new QWidget;
    // The row of columns is 150 − 20 = 130 pixels high inside the 150-pixel strip. Vertical
    // scrolling is turned off, so only the width scrolls.
    m_basketRow->setFixedHeight(kStripHeight - kColumnHeightLoss);
    ScrollBox1->setWidget(m_basketRow);
    strip->addWidget(ScrollBox1);
    column->addWidget(pnlBaskets);

    clQuality = new CheckList(content);
    clQuality->setColumns(kQualityColumns);
    clQuality->setItemHeight(kQualityItemHeight);
    clQuality->setFrameShape(QFrame::NoFrame);
    clQuality->setFont(Palette::arial(Palette::FieldPixels));
    column->addWidget(clQuality, 1);

    tmrClearPanel = new QTimer(this);
    tmrClearPanel->setSingleShot(true);
    tmrClearPanel->setInterval(kTitleClearMs);
    connect(tmrClearPanel, &QTimer::timeout, this, &TfrmQualitySelection::tmrClearPanelTimer);
}

// memo receives the new column's memo, so BuildBasketPanels can append that basket's lines to it.
QWidget *TfrmQualitySelection::basketColumn(int left, const QString &name, QPlainTextEdit *&memo)
{
    auto *panel = new Panel(m_basketRow);
    // Columns are placed by hand at x = left, each 200 pixels wide, and the row's width is widened
    // by the caller.
    panel->setGeometry(left, 0, kColumnWidth, m_basketRow->height());
    panel->setBorderSides(Panel::Right);
    panel->setProperty("tag", 1);
    auto *stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 1, 0);
    stack->setSpacing(0);
    auto *title = new Panel(panel);
    title->setFixedHeight(kBasketTitleHeight);
    title->setColor(Palette::color(Palette::FocusYellow));
    title->setProperty("tag", 1); // keeps its yellow under the common style
    title->setCaption(name);
    title->setFont(Palette::arial(Palette::FieldPixels, true));
    title->setCursor(Qt::PointingHandCursor);
    // Only a left click selects the basket's conditions. Other buttons are ignored.
    connect(title, &Panel::mouseDown, this, [this, title](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            RunQuiet([this, title] { BasketTitleClick(title); });
    });
    stack->addWidget(title);
    memo = new QPlainTextEdit(panel);
    memo->setReadOnly(true);
    memo->setFont(Palette::arial(kMemoPixels));
    memo->setFocusPolicy(Qt::NoFocus); // skipped by Tab
    memo->viewport()->setCursor(Qt::ForbiddenCursor);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; }"));
    stack->addWidget(memo, 1);
    BasketTitles.append(title);
    panel->show();
    return panel;
}

void TfrmQualitySelection::BuildBasketPanels()
{
    RunQuiet([&] {
        // Closing and reopening runs the query again, so each build sees the current baskets.
        Db::ClientDataSet &baskets = dmXBQClient->spGetAllBaskets();
        baskets.close();
        baskets.open();
        QString current;
        int left = 0;
        QPlainTextEdit *memo = nullptr;
        for (baskets.first(); !baskets.eof(); baskets.next()) {
            if (!baskets.fieldByName(u"AKTIEF").asBoolean())
                continue;
            const QString name = Rtl::trimControls(baskets.fieldByName(u"MANDJE").asString());
            // A new column starts whenever the trimmed basket name changes from the previous
            // active row. Rows of one basket must therefore be adjacent, or a name that comes back
            // gets a second column.
            if (name != current) {
                current = name;
                basketColumn(left, name, memo);
                left += kColumnWidth;
                // The row grows 200 pixels per column, so three baskets make it 600 wide. The
                // scroll area scrolls once this is wider than the window.
                m_basketRow->setFixedWidth(left);
            }
            // memo is still null while the first active rows have a blank name, because that
            // equals the empty starting name and opens no column. Their lines are dropped.
            if (memo)
                memo->appendPlainText(baskets.fieldByName(u"KWALITEIT").asString());
        }
        baskets.close();
    });
}

void TfrmQualitySelection::LoadConditions(const QString &ConditionIDs)
{
    // The list is rebuilt from the query on every call, and each item keeps its cndid as its id.
    clQuality->clear();
    Db::ClientDataSet &qualities = dmXBQClient->SpOverviewActiveQualities();
    qualities.close();
    qualities.open();
    for (qualities.first(); !qualities.eof(); qualities.next()) {
        const qint64 id = qualities.fieldByName(u"cndid").asInteger();
        // Ids are matched with a ';' on each side. In ";12;", id 1 does not match, because ";1;"
        // is not in the string.
        const bool ticked =
            !ConditionIDs.isEmpty() &&
            ConditionIDs.contains(QLatin1Char(';') + QString::number(id) + QLatin1Char(';'));
        clQuality->addCheckItem(qualities.fieldByName(u"cnddescription").asString(), id, ticked);
    }
}

QString TfrmQualitySelection::ConditionList() const
{
    // Ticked ids 3 and 12 give ";3;12;". With nothing ticked the result is ";", which
    // LoadConditions reads as no ticks.
    QString list = QStringLiteral(";");
    for (const qint64 id : clQuality->checkedIds())
        list += QString::number(id) + QLatin1Char(';');
    return list;
}

void TfrmQualitySelection::BasketTitleClick(Panel *Title)
{
    // Only one title is green at a time: the previous one goes back to yellow first.
    if (ClickedTitle)
        ClickedTitle->setColor(Palette::color(Palette::FocusYellow));
    ClickedTitle = Title;
    Title->setColor(Palette::color(Palette::BasketGreen));
    // start() restarts a running timer, so the green lasts kTitleClearMs from the latest click.
    tmrClearPanel->start();
    // The memo is found among the children of the title's column panel.
    const auto *memo = Title->parentWidget()->findChild<QPlainTextEdit *>();
    if (!memo)
        return;
    // A basket click replaces the ticks rather than adding to them.
    clQuality->uncheckAll();
    for (const QString &line : memo->toPlainText().split(QLatin1Char('\n'))) {
        // Items are matched by their text against each trimmed memo line. Lines without a matching
        // item, such as a trailing empty one, are skipped.
        const int entry = clQuality->indexOfText(Rtl::trimControls(line));
        if (entry >= 0)
            clQuality->setChecked(entry, true);
    }
}

void TfrmQualitySelection::tmrClearPanelTimer()
{
    tmrClearPanel->stop();
    // Resets the colour without clearing ClickedTitle, so the next click resets the same panel
    // again without harm.
    if (ClickedTitle)
        ClickedTitle->setColor(Palette::color(Palette::FocusYellow));
}

void TfrmQualitySelection::acClearAllExecute()
{
    clQuality->uncheckAll();
}

bool OpenQualitySelection(QString &ConditionIDs)
{
    bool result = false;
    OpenQuiet<TfrmQualitySelection>(
        OpenAs::Maximized,
        {.load = [] { ShowProgress(1, 0, QStringLiteral("INLADEN CONDITIES")); }},
        [&](TfrmQualitySelection &window) {
            window.BuildBasketPanels();
            window.LoadConditions(ConditionIDs);
            ShowProgress(1, 1, QStringLiteral("INLADEN CONDITIES"));
        },
        [&](TfrmQualitySelection &window) {
            // Only a confirmed close writes ConditionIDs and returns true. Otherwise the caller's
            // string stays unchanged.
            if (window.Confirmed()) {
                ConditionIDs = window.ConditionList();
                result = true;
            }
        });
    return result;
}
