/*
 * Builds the size picker: a search row above a grid that shows only the size descriptions. Typing
 * filters the grid. Down or Enter in the search field moves the keys into the grid. Enter in the
 * grid, or a double click on a data row, confirms. acOKExecute stores the focused row's szeid
 * before confirming. OpenSizeSelection fills and opens the list in its load callback, and after
 * the window closes it moves tblSize onto the confirmed id.
 */
#include "overviews/unSizeSelection.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "data/conditiontext.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/rtl/text.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// This one field serves both as the visible column and as the field that the search filters on.
const QString kDescription = QStringLiteral("szedescription");

} // namespace

TfrmSizeSelection::TfrmSizeSelection(QWidget *parent)
    : TfrmEditStandard(parent)
{
    buildControls();
    addCommands();
}

void TfrmSizeSelection::buildControls()
{
    setFixedSize(kSize);
    setWindowTitle(QStringLiteral("MAAT SELECTIE"));
    pnlTitle->setCaption(QStringLiteral("MAAT SELECTIE"));

    QVBoxLayout *column = content();
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 4, 8, 4);
    lblZoek = new QLabel(QStringLiteral("F11 : ZOEK"), pnlMain);
    lblZoek->setFont(Palette::arial(Palette::FieldPixels, true));
    edZoek = new QLineEdit(pnlMain);
    edZoek->setProperty("focusColor", Palette::FocusYellow);
    // The filter catches Down so the keys can move from the search field into the grid.
    edZoek->installEventFilter(this);
    RzToolButton1 = new QToolButton(pnlMain);
    // The clear button never takes the focus; its click handler puts the focus back in the search
    // field.
    RzToolButton1->setFocusPolicy(Qt::NoFocus);
    RzToolButton1->setAutoRaise(true);
    RzToolButton1->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    searchRow->addWidget(lblZoek);
    searchRow->addWidget(edZoek, 1);
    searchRow->addWidget(RzToolButton1);
    column->addLayout(searchRow);

    cxGrid1 = new DataGrid(pnlMain);
    cxGrid1->setHeadersVisible(false);
    cxGrid1->setGroupByBoxVisible(false);
    cxGrid1->setFilterBoxVisible(false);
    cxGrid1->setFitToWidth(true);
    GridStyles styles = cxGrid1->styles();
    styles.evenRow = Qt::white;
    styles.oddRow = Palette::color(Palette::RowGrey);
    cxGrid1->setStyles(styles);
    addGridColumns(cxGrid1, {
                                {QStringLiteral("OMSCHRIJVING"), kDescription, 200},
                                {QStringLiteral("EDI"), QStringLiteral("szeudb"), 60},
                            });
    // The EDI column is built but hidden, so only the description shows.
    cxGrid1->setColumnVisible(cxGrid1->columnByField(QStringLiteral("szeudb")), false);
    column->addWidget(cxGrid1, 1);

    connect(edZoek, &QLineEdit::textChanged, this,
            QuietHandler(this, &TfrmSizeSelection::edZoekChange));
    connect(RzToolButton1, &QToolButton::clicked, this, &TfrmSizeSelection::RzToolButton1Click);
    connect(cxGrid1, &DataGrid::doubleClicked, this, [this](const GridHit &hit) {
        // Only a double click on a data row confirms; clicks on other parts of the grid do
        // nothing.
        if (hit.row.isData())
            acOKExecute();
    });
}

void TfrmSizeSelection::addCommands()
{
    acSearch = addCommand(ActionList1, nullptr, {QString(), {QKeySequence(Qt::Key_F11)}, {}}, this,
                          &TfrmSizeSelection::acSearchExecute);
    // Return is bound here once for the whole window; enterPressed decides what it does from where
    // the focus is.
    acEnter = addCommand(ActionList1, nullptr, {QString(), {QKeySequence(Qt::Key_Return)}, {}},
                         this, &TfrmSizeSelection::enterPressed);
}

void TfrmSizeSelection::SetSizeList(Db::ClientDataSet *List)
{
    // Replaces any earlier model; dsSize starts as null, so on the first call the delete does
    // nothing.
    delete dsSize;
    dsSize = new Db::DataSetModel(List, this);
    linkGridToDataSet(cxGrid1, dsSize);
}

void TfrmSizeSelection::acOKExecute()
{
    // Reset first: when no row is focused (row -1) the id stays 0. confirm still runs, and
    // OpenSizeSelection treats 0 as no choice.
    m_confirmedSizeID = 0;
    RunQuiet([&] {
        const int row = cxGrid1->focusedSourceRow();
        if (row >= 0)
            m_confirmedSizeID = cxGrid1->value(row, QStringLiteral("szeid")).toInt();
    });
    confirm();
}

void TfrmSizeSelection::acSearchExecute()
{
    edZoek->setFocus();
    edZoek->selectAll();
}

void TfrmSizeSelection::edZoekChange()
{
    // The grid compares as typed: four forms of the text find the usual ways of writing.
    GridFilter filter;
    // With Or, a row passes when any one of the forms matches. Typing "xl", for example, adds the
    // patterns "%xl%", "%XL%" and the other forms. Empty text adds no condition at all.
    filter.join = GridFilter::Join::Or;
    const QString text = edZoek->text();
    if (!text.isEmpty()) {
        for (const QString &form :
             {text, Rtl::upperCaseAscii(text), Rtl::lowerCaseAscii(text), CapitalizeFirst(text)})
            filter.conditions.append({kDescription, GridFilterCondition::Op::Like,
                                      QLatin1Char('%') + form + QLatin1Char('%')});
    }
    // The update bracket applies the hidden filter box and the new filter together.
    cxGrid1->beginUpdate();
    cxGrid1->setFilterBoxVisible(false);
    cxGrid1->setFilter(filter);
    cxGrid1->endUpdate();
}

void TfrmSizeSelection::RzToolButton1Click()
{
    edZoek->clear();
    edZoek->setFocus();
}

void TfrmSizeSelection::enterPressed()
{
    // Enter in the grid confirms and Enter in the search field moves into the grid; with the focus
    // anywhere else it does nothing.
    if (cxGrid1->isAncestorOf(focusWidget()))
        acOKExecute();
    else if (focusWidget() == edZoek)
        FocusQuantumGrid(cxGrid1, cxGrid1, true, true);
}

void TfrmSizeSelection::showEvent(QShowEvent *event)
{
    TfrmEditStandard::showEvent(event);
    // The focus is set after the base's show step, so the window opens with the keys in the search
    // field.
    edZoek->setFocus();
}

bool TfrmSizeSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edZoek && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        FocusQuantumGrid(cxGrid1, cxGrid1, true, true);
        // The Down key is consumed, so the edit never sees it.
        return true;
    }
    return TfrmEditStandard::eventFilter(watched, event);
}

bool OpenSizeSelection(int CultivarID)
{
    bool result = false;
    OpenModal<TfrmSizeSelection>(
        QStringLiteral("OpenSizeSelection Exception"), OpenAs::Normal,
        [&](TfrmSizeSelection &window) {
            Db::ClientDataSet &list =
                CultivarID > 0 ? dmXBQClient->spGetValidSizes() : dmXBQClient->tblSize();
            window.SetSizeList(&list);
            window.cxGrid1->beginUpdate();
            // The guard ends the grid update even when opening the list throws.
            const auto thaw = qScopeGuard([&] { window.cxGrid1->endUpdate(); });
            // The list is closed before the parameter is set, so the next open runs with the new
            // CultivarID.
            list.close();
            if (CultivarID > 0)
                list.params().paramByName(u"@CultivarID").setInteger(CultivarID);
            list.open();
        },
        [&](TfrmSizeSelection &window) {
            if (window.OKFlag() && window.ConfirmedSizeID() > 0) {
                Db::ClientDataSet &sizes = dmXBQClient->tblSize();
                // locate needs an open table, so the table is opened here when it is not active.
                if (!sizes.isActive())
                    sizes.open();
                // A size that the full table lacks is no choice: tblSize would stand on another.
                result = sizes.locate(QStringLiteral("szeid"), {window.ConfirmedSizeID()});
            }
        });
    return result;
}
