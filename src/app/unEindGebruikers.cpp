/*
 * Builds and runs the end-buyer choice dialog over the data module's list of sub numbers by user.
 * The constructor lays out a filter row and a grid, adds the F3, F4 and Enter commands, then binds
 * the grid to the list and moves to the preselected end buyer, remembering the row it then stands
 * on. Typing in either edit rebuilds the grid's filter from both texts. Enter or a double click
 * confirms, which first reopens the bids for the commissionair. done() puts the list back on the
 * remembered row unless the dialog was confirmed, and ShowEindGebruikers reads the chosen id from
 * the list's current row after a confirm.
 */
#include "app/unEindGebruikers.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "data/conditiontext.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Fixed height of the filter strip above the grid; the grid takes the rest of the content height.
constexpr int kFilterHeight = 34; // pixels
const QColor kOddRow(230, 230, 230);

DialogFrame::Design design()
{
    DialogFrame::Design d;
    d.size = TfrmEindGebruikers::kSize;
    d.titleHeight = Chrome::TitleHeight;
    d.titlePixels = Palette::SmallTitlePixels;
    d.draggable = false; // the window has a title bar of its own
    d.ok = {QStringLiteral("F2 : OK"), {QKeySequence(Qt::Key_F2)}, {}};
    // Cancel answers to both F12 and Escape; either way done() sees an unconfirmed dialog and
    // moves the list back to its former row.
    d.cancel = {QStringLiteral("F12 : ANNULEREN"),
                {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                {}};
    return d;
}

// The grid, the filter, the locates and the final read all reach the list through the data
// module's SpOverviewSubNrsByUserID.
Db::ClientDataSet &endBuyers()
{
    return dmXBQClient->SpOverviewSubNrsByUserID();
}

// The end buyer of the list's current row; 0 without one.
int currentEndBuyerID()
{
    Db::ClientDataSet &list = endBuyers();
    // A closed list or a negative record number counts as no current row, so a confirm on an empty
    // list yields 0.
    if (!list.isActive() || list.recNo() < 0)
        return 0;
    return int(list.fieldByName(u"snrenduserid").asInteger());
}

// One visible grid column; caption and field are Latin-1 literals, converted in buildGrid.
struct VisibleColumn
{
    const char *caption;
    const char *field;
    int width; // pixels before fitting to the grid's width
};

// Left-to-right order of the visible columns; "snrsubid" is also the sort key and the field the
// sub-number edit filters on.
const VisibleColumn kColumns[] = {
    {"SUB", "snrsubid", 70},      {"NAAM", "usrname", 200},     {"INIT", "usrinitials", 55},
    {"ADRES", "usraddress", 150}, {"NR", "usrhousenumber", 45}, {"LOCATIE", "usrlocation", 130},
    {"TELNR", "usrtelnr", 100},
};

// The button takes no focus, so a click leaves the caret in its edit; the icon comes from the
// parent's style, so parent must not be null.
QToolButton *clearButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
    button->setFixedSize(22, 22);
    return button;
}

} // namespace

// buildControls must run first: bindData builds the grid into cxGrEindGebruikers, which only
// buildControls creates.
TfrmEindGebruikers::TfrmEindGebruikers(bool EndBuyerChosen, int SelectedEndBuyerID,
                                       int CommissionairID, QWidget *parent)
    : DialogFrame(design(), parent)
    , m_commissionairID(CommissionairID)
{
    buildControls();
    addCommands();
    bindData(EndBuyerChosen, SelectedEndBuyerID);
}

void TfrmEindGebruikers::buildControls()
{
    // A plain dialog with title, system menu and close box; the close box ends in done()
    // unconfirmed, like cancel.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("SELECTEER EINDGEBRUIKER"));
    pnlTitle->setCaption(QStringLiteral("SELECTEER EINDGEBRUIKER"));
    pnlTitle->setGradient(Palette::color(Palette::TitleBlue), Qt::white);
    pnlTitle->setProperty("tag", 1); // keeps its gradient under the common style

    auto *content = new QWidget(this);
    // The content is placed at the frame's contentRect by geometry, not by a layout on the dialog
    // itself.
    content->setGeometry(contentRect());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlFilter = new Panel(content);
    pnlFilter->setFixedHeight(kFilterHeight);
    pnlFilter->setFont(Palette::arial(Palette::FieldPixels));
    auto *filterRow = new QHBoxLayout(pnlFilter);
    filterRow->setContentsMargins(8, 4, 8, 4);
    filterRow->setSpacing(4);
    lblName = new QLabel(QStringLiteral("F3 : NAAM"), pnlFilter);
    edName = new QLineEdit(pnlFilter);
    edName->setFixedWidth(220);
    RzToolButton2 = clearButton(pnlFilter);
    lblSubNr = new QLabel(QStringLiteral("F4 : SUB NR"), pnlFilter);
    edSubNr = new QLineEdit(pnlFilter);
    edSubNr->setFixedWidth(100);
    RzToolButton3 = clearButton(pnlFilter);
    // Both edits share one textChanged handler, so a change in either rebuilds the whole filter
    // from both texts; the event filter catches Down.
    for (QLineEdit *edit : {edName, edSubNr}) {
        edit->setProperty("focusColor", Palette::FocusYellow);
        connect(edit, &QLineEdit::textChanged, this, &TfrmEindGebruikers::edNameChange);
        edit->installEventFilter(this);
    }
    connect(RzToolButton2, &QToolButton::clicked, this, &TfrmEindGebruikers::RzToolButton2Click);
    connect(RzToolButton3, &QToolButton::clicked, this, &TfrmEindGebruikers::RzToolButton3Click);
    filterRow->addWidget(lblName);
    filterRow->addWidget(edName);
    filterRow->addWidget(RzToolButton2);
    filterRow->addSpacing(16);
    filterRow->addWidget(lblSubNr);
    filterRow->addWidget(edSubNr);
    filterRow->addWidget(RzToolButton3);
    // The stretch keeps labels, edits and clear buttons packed at the left.
    filterRow->addStretch(1);
    column->addWidget(pnlFilter);

    cxGrEindGebruikers = new DataGrid(content);
    column->addWidget(cxGrEindGebruikers, 1);
}

void TfrmEindGebruikers::addCommands()
{
    acFocusName = addCommand(ActionList1, nullptr,
                             {QStringLiteral("F3 : NAAM"), {QKeySequence(Qt::Key_F3)}, {}}, this,
                             &TfrmEindGebruikers::acFocusNameExecute);
    acFocusSubNr = addCommand(ActionList1, nullptr,
                              {QStringLiteral("F4 : SUB NR"), {QKeySequence(Qt::Key_F4)}, {}}, this,
                              &TfrmEindGebruikers::acFocusSubNrExecute);
    // One Return command serves both edits and the grid; enterPressed decides by focus what it
    // does.
    acEnter = addCommand(ActionList1, nullptr, {QString(), {QKeySequence(Qt::Key_Return)}, {}},
                         this, &TfrmEindGebruikers::enterPressed);
}

void TfrmEindGebruikers::bindData(bool EndBuyerChosen, int SelectedEndBuyerID)
{
    buildGrid();
    RunQuiet([&] {
        if (EndBuyerChosen)
            LocateKey(&endBuyers(), QStringLiteral("snrenduserid"), SelectedEndBuyerID);
        // Read after the locate, so done() can return to the row the dialog started on, the
        // preselected end buyer included.
        m_previousEndBuyerID = currentEndBuyerID();
    });
}

void TfrmEindGebruikers::buildGrid()
{
    DataGrid *grid = cxGrEindGebruikers;
    grid->setGroupByBoxVisible(false);
    grid->setFilterBoxVisible(false);
    grid->setFitToWidth(true);
    grid->setNoDataText(QStringLiteral("Geen data beschikbaar"));
    GridStyles styles = grid->styles();
    styles.evenRow = Qt::white;
    styles.oddRow = kOddRow;
    grid->setStyles(styles);
    // Visible columns come first, in kColumns order.
    for (const VisibleColumn &c : kColumns) {
        GridColumn column;
        column.caption = QString::fromLatin1(c.caption);
        column.fieldName = QString::fromLatin1(c.field);
        column.width = c.width;
        grid->addColumn(column);
    }
    Db::ClientDataSet &list = endBuyers();
    // Every other field of the list gets a hidden column, so the grid carries all fields; for
    // example "snrenduserid", which is in no visible column, is added hidden.
    for (int i = 0; i < list.fieldCount(); ++i) {
        const QString name = list.fieldDef(i).name;
        if (grid->columnByField(name) >= 0)
            continue;
        GridColumn hidden;
        hidden.caption = name;
        hidden.fieldName = name;
        hidden.visible = false;
        grid->addColumn(hidden);
    }
    grid->setSortKeys({{grid->columnByField(QStringLiteral("snrsubid")), Qt::AscendingOrder}});
    DataSource1 = new Db::DataSetModel(&list, this);
    linkGridToDataSet(grid, DataSource1);
    // Only a data row confirms; a double click anywhere else in the grid does nothing.
    connect(grid, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        if (hit.row.isData())
            acOKExecute();
    });
}

void TfrmEindGebruikers::edNameChange()
{
    // The grid stays as it was.
    RunQuiet([&] {
        GridFilter filter;
        // Or join: a row shows when any condition matches, so name and sub number are
        // alternatives, not both required; with "jan" in the name and "12" in the sub number, rows
        // matching either appear.
        filter.join = GridFilter::Join::Or;
        // The grid compares case-sensitively: four forms of the text find most ways of writing.
        const auto addForms = [&filter](const QString &column, const QString &text) {
            // An empty edit adds no conditions; with both empty the filter has none.
            if (text.isEmpty())
                return;
            // For "jAn" this gives the patterns "%jAn%", "%JAN%", "%jan%" and the CapitalizeFirst
            // form, all Like on the same column.
            for (const QString &form :
                 {text, text.toUpper(), text.toLower(), CapitalizeFirst(text)})
                filter.conditions.append({column, GridFilterCondition::Op::Like,
                                          QLatin1Char('%') + form + QLatin1Char('%')});
        };
        addForms(QStringLiteral("usrname"), edName->text());
        addForms(QStringLiteral("snrsubid"), edSubNr->text());
        // Update bracketing groups the filter box change and the new filter into one update of the
        // grid.
        cxGrEindGebruikers->beginUpdate();
        cxGrEindGebruikers->setFilterBoxVisible(false);
        cxGrEindGebruikers->setFilter(filter);
        cxGrEindGebruikers->endUpdate();
    });
}

// The bids data set is closed before PointAt retargets it and opened after, so it reloads for
// m_commissionairID, whatever end buyer the list now stands on.
void TfrmEindGebruikers::acOKExecute()
{
    // The bids stay those of the commissionair himself.
    RunQuiet([&] {
        const TSession &session = dmXBQClient->Session();
        Db::ClientDataSet &bids = session.DataSet(Follower::Bids);
        bids.close();
        session.PointAt(Follower::Bids, m_commissionairID);
        bids.open();
    });
    RunQuiet([&] { confirm(); });
}

// Example: opened on end buyer 17, the user moves to 42 and presses Escape; the list goes back to
// 17. After a confirm it stays on 42, which ShowEindGebruikers reads.
void TfrmEindGebruikers::done(int result)
{
    RunQuiet([&] {
        if (!confirmed() && DataSetActive(&endBuyers()))
            LocateKey(&endBuyers(), QStringLiteral("snrenduserid"), m_previousEndBuyerID);
    });
    DialogFrame::done(result);
}

void TfrmEindGebruikers::acFocusNameExecute()
{
    // Only an enabled, visible edit takes focus; selecting all lets the next keystroke replace the
    // old text.
    if (edName->isEnabled() && edName->isVisible()) {
        edName->setFocus();
        edName->selectAll();
    }
}

void TfrmEindGebruikers::acFocusSubNrExecute()
{
    if (edSubNr->isEnabled() && edSubNr->isVisible()) {
        edSubNr->setFocus();
        edSubNr->selectAll();
    }
}

// Clearing emits textChanged, so edNameChange rebuilds the filter without this edit's conditions.
void TfrmEindGebruikers::RzToolButton2Click()
{
    edName->clear();
}

void TfrmEindGebruikers::RzToolButton3Click()
{
    // Same as for the name edit: the filter is rebuilt through textChanged.
    edSubNr->clear();
}

void TfrmEindGebruikers::focusGrid()
{
    FocusQuantumGrid(cxGrEindGebruikers, cxGrEindGebruikers, true, true);
}

// From an edit, Enter moves to the grid and confirms at once only when exactly one data row is
// left; with three rows it just focuses the grid, and a second Enter there confirms. Enter with
// focus elsewhere does nothing here.
void TfrmEindGebruikers::enterPressed()
{
    QWidget *focus = focusWidget();
    if (focus == edName || focus == edSubNr) {
        focusGrid();
        if (cxGrEindGebruikers->dataRowCount() == 1)
            acOKExecute();
    } else if (cxGrEindGebruikers->isAncestorOf(focus)) {
        acOKExecute();
    }
}

bool TfrmEindGebruikers::eventFilter(QObject *watched, QEvent *event)
{
    // Down in either edit jumps to the grid and is consumed, so the edit never sees it.
    if ((watched == edName || watched == edSubNr) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        focusGrid();
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

void TfrmEindGebruikers::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Each show starts with the caret in the name edit when it is enabled.
    if (edName->isEnabled())
        edName->setFocus();
}

std::optional<int> ShowEindGebruikers()
{
    const TSession &session = dmXBQClient->Session();
    const TUser *commissionair = session.LoggedInUser();
    // Without a logged-in user the dialog is not opened at all.
    if (!commissionair)
        return std::nullopt;
    std::optional<int> chosen;
    // The window arguments follow the constructor's order: chosen flag, selected end buyer, then
    // the commissionair's own id.
    OpenModal<TfrmEindGebruikers>(
        QStringLiteral("ShowEindGebruikers"), OpenAs::Normal,
        WindowArgs(session.EndBuyerChosen(), session.SelectedEndBuyer().UserID(),
                   commissionair->UserID()),
        [](TfrmEindGebruikers &) {},
        [&](const TfrmEindGebruikers &dialog) {
            // A confirm leaves the list on the chosen row.
            if (dialog.Confirmed())
                chosen = currentEndBuyerID();
        });
    // Empty unless the dialog was confirmed.
    return chosen;
}
