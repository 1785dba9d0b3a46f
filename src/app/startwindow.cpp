/*
 * Builds a window of three stacked parts: a gradient header with the application and user name, a
 * status panel, and a grid of catalogue lots. The grid is bound to the data module's filtered
 * supply dataset through a DataSetModel. updateStatus fills the status panel from the data
 * module's catalogue date, server mode and next match time; the constructor calls it once. A
 * single command closes the window.
 */
#include "app/startwindow.h"

#include "common/palette.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// Maps the server mode number to its status text. Mode 0, and any value above 3, reads as not
// active.
QString stateText(quint8 state)
{
    switch (state) {
    case 1:
        return QStringLiteral("INVOER BIEDINGEN");
    case 2:
        return QStringLiteral("MATCHING ACTIEF");
    case 3:
        return QStringLiteral("VERHANDELPERIODE ACTIEF");
    default:
        return QStringLiteral("VEILINGSYSTEEM NIET ACTIEF");
    }
}

} // namespace

StartWindow::StartWindow(TdmXBQClient *dataModule, const QString &userName, QWidget *parent)
    : QWidget(parent)
    , m_dataModule(dataModule)
{
    setWindowTitle(QApplication::applicationName());
    auto *layout = new QVBoxLayout(this);
    // With zero margins and spacing, the header, status panel and grid touch each other and the
    // window edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new Panel(this);
    m_header->setGradient(Palette::color(Palette::TitleBlue), Palette::color(Palette::LightBlue));
    m_header->setCaption(QApplication::applicationName() + QStringLiteral("   -   ") + userName);
    m_header->setMinimumHeight(48);
    const QFont headerFont = Palette::arialPoints(Palette::HeaderPoints, true);
    m_header->setFont(headerFont);
    layout->addWidget(m_header);

    m_status = new Panel(this);
    m_status->setColor(Palette::color(Palette::LightBlue));
    m_status->setMinimumHeight(32);
    m_status->setBorderSides(Panel::Bottom);
    layout->addWidget(m_status);

    m_grid = new DataGrid(this);
    using Kind = GridColumn::DisplayKind;
    // Each entry gives the caption, the dataset field name and the column width, plus an optional
    // display kind for the price and date columns.
    addGridColumns(
        m_grid,
        {
            {QStringLiteral("KAVEL"), QStringLiteral("splcatalognumber"), 70},
            {QStringLiteral("GEWAS"), QStringLiteral("sexname"), 110},
            {QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 200},
            {QStringLiteral("MAAT"), QStringLiteral("sizename"), 70},
            {QStringLiteral("KWALITEIT"), QStringLiteral("conditionname"), 150},
            {QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 160},
            {QStringLiteral("FUSTEN"), QStringLiteral("splboxes"), 70},
            {QStringLiteral("INHOUD"), QStringLiteral("splboxcontent"), 70},
            {QStringLiteral("AANTAL"), QStringLiteral("spltotalamount"), 90},
            {QStringLiteral("PRIJS"), QStringLiteral("splsaleprice"), 80, Kind::Currency},
            {QStringLiteral("VERKOOPDATUM"), QStringLiteral("splselldate"), 110, Kind::Date},
        });
    m_grid->setFitToWidth(true);
    m_grid->setGroupByBoxVisible(true);
    // Stretch factor 1 gives all spare height to the grid, while the two panels keep their minimum
    // heights.
    layout->addWidget(m_grid, 1);

    Db::ClientDataSet &lots = m_dataModule->tblSupplyFilteredKoper();
    m_model = new Db::DataSetModel(&lots, this);
    m_grid->setModel(m_model);
    // The grid shows the dataset only through m_model, which is parented to the window and so
    // lives exactly as long as the window does.
    linkGridToDataSet(m_grid, m_model);

    auto *actions = new ActionList(this);
    // F12 and Esc are both bound to one command that calls QWidget::close.
    addCommand(actions, nullptr,
               {QStringLiteral("F12 : AFSLUITEN"),
                {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                {}},
               this, &QWidget::close);

    updateStatus();
}

void StartWindow::updateStatus()
{
    QString text = QStringLiteral("CATALOGUS ") + Rtl::formatDate(m_dataModule->CatalogDate()) +
                   QStringLiteral("   |   ") + stateText(m_dataModule->ServerMode());
    // The time left is in days. A countdown is shown only when the next-match value is set
    // (positive) and still lies in the future.
    const double left = m_dataModule->NextMatchLocal().days - Rtl::DateTime::now().days;
    if (m_dataModule->NextMatchLocal().days > 0 && left > 0) {
        // Days are converted to whole seconds, truncating. 0.0625 days gives 5400 seconds, shown
        // as 01:30:00. Hours do not wrap at 24, so three days reads 72:00:00.
        const int seconds = int(left * 86400);
        text += QStringLiteral("   |   VOLGENDE MATCH OVER %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    m_status->setCaption(text);
}
