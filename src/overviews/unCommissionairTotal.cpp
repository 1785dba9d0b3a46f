/*
 * Shows the commissionair totals window. The constructor lays out the grid columns and ties the
 * grid to the data module's commissionair-total procedure. ShowCommissionairTotal sets that
 * procedure's parameters inside a load step, pairs it with an unload step that closes it, and
 * passes both to OpenQuiet together with a setup that titles and fits the window. SetPeriod only
 * sets the title text; the rows come from the shared procedure dataset.
 */
#include "overviews/unCommissionairTotal.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "overviews/celltexts.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/desktop.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/panel.h"

#include <QScopeGuard>

#include <memory>

TfrmTotalCommissionair::TfrmTotalCommissionair(QWidget *parent)
    : TfrmStandardOverview(parent)
{
    // The columns, with their field names, are set up first; bindData then attaches the dataset
    // those fields are read from.
    buildControls();
    bindData();
}

void TfrmTotalCommissionair::buildControls()
{
    setObjectName(QStringLiteral("frmTotalCommissionair"));
    Desktop::setNoBorder(this);
    StyleGrid(cxGrid, GridLook::Ledger);
    cxGrid->setFont(Palette::arialPoints(9));
    using Kind = GridColumn::DisplayKind;
    // KOPERNAAM carries a row count and AANTAL a sum in the footer, both with format "0"; the
    // other columns use the short caption, field and width form.
    addGridColumns(cxGrid,
                   {
                       {.caption = QStringLiteral("KOPERNAAM"),
                        .fieldName = QStringLiteral("KOPERNAAM"),
                        .width = 265,
                        .summary = {GridSummary::Kind::Count, QStringLiteral("0")}},
                       {QStringLiteral("CULTIVAR"), QStringLiteral("CULTIVAR"), 244},
                       {QStringLiteral("GEWAS"), QStringLiteral("GEWAS"), 143},
                       {QStringLiteral("MAAT"), QStringLiteral("MAAT"), 118},
                       {.caption = QStringLiteral("AANTAL"),
                        .fieldName = QStringLiteral("AANTAL"),
                        .width = 83,
                        .summary = {GridSummary::Kind::Sum, QStringLiteral("0")}},
                       {QStringLiteral("INHOUD"), QStringLiteral("INHOUD"), 84},
                       {QStringLiteral("PRIJS"), QStringLiteral("PRIJS"), 83, Kind::Currency},
                   });
    // PRIJS is found by field rather than by position, so reordering the column list above does
    // not change which column gets the display text.
    const int price = cxGrid->columnByField(QStringLiteral("PRIJS"));
    // The grid's own text is ignored and the raw cell value goes to TwoDecimals, so a value that
    // is not a number shows as 0.00.
    cxGrid->setColumnDisplayText(price, [this, price](int row, const QString &) {
        return TwoDecimals(cxGrid->value(row, price));
    });
}

void TfrmTotalCommissionair::bindData()
{
    // The grid reads the same procedure dataset that ShowCommissionairTotal opens; the window
    // itself never opens it.
    ConnectDataSource(&dmXBQClient->spGetCommissionairTotal());
}

void TfrmTotalCommissionair::SetPeriod(Rtl::DateTime StartDate, Rtl::DateTime EndDate)
{
    // The title is the fixed text, then the start date, " - " and the end date, each written by
    // Rtl::formatDate.
    PNLTITLE->setCaption(QStringLiteral("TOTAALLIJST ALLE EINDKOPERS, PERIODE : ") +
                         Rtl::formatDate(StartDate) + QStringLiteral(" - ") +
                         Rtl::formatDate(EndDate));
}

bool ShowCommissionairTotal(int CommissionairID, Rtl::DateTime StartDate, Rtl::DateTime EndDate)
{
    // The procedure dataset is the one the window is bound to, so its parameters are set here
    // rather than in the window.
    Db::ClientDataSet &totals = dmXBQClient->spGetCommissionairTotal();
    const OpenData data{
        .load =
            [&] {
                // Closing first makes the new parameters take effect when it opens again, even if
                // an earlier call left it open.
                totals.close();
                totals.params().paramByName(u"@Commissionair").setInteger(CommissionairID);
                // Day numbers with their fraction, as the procedure reads the
                // period.
                totals.params().paramByName(u"@StartDate").setFloat(StartDate.days);
                totals.params().paramByName(u"@EndDate").setFloat(EndDate.days);
                totals.open();
            },
        .unload = [&] { totals.close(); }};
    // The setup runs on the created window: the period goes into the title and the window is
    // fitted to the screen.
    return OpenQuiet<TfrmTotalCommissionair>(OpenAs::Maximized, data,
                                             [&](TfrmTotalCommissionair &window) {
                                                 window.SetPeriod(StartDate, EndDate);
                                                 window.SetFitToScreen(true);
                                             });
}
