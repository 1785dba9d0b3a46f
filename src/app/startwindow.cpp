#include "app/startwindow.h"

#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/rtl/colors.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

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

void addColumn(DataGrid *grid, const QString &caption, const QString &field, int width,
               GridColumn::DisplayKind kind = GridColumn::DisplayKind::Text)
{
    GridColumn c;
    c.caption = caption;
    c.fieldName = field;
    c.width = width;
    c.kind = kind;
    if (kind == GridColumn::DisplayKind::Currency)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid->addColumn(c);
}

} // namespace

StartWindow::StartWindow(TdmXBQClient *dataModule, const QString &userName, QWidget *parent)
    : QWidget(parent)
    , m_dataModule(dataModule)
{
    setWindowTitle(QApplication::applicationName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new Panel(this);
    m_header->setGradient(Rtl::windowsColor(16758711), Rtl::windowsColor(16768477));
    m_header->setCaption(QApplication::applicationName() + QStringLiteral("   -   ") + userName);
    m_header->setMinimumHeight(48);
    QFont headerFont(QStringLiteral("Arial"), 14, QFont::Bold);
    m_header->setFont(headerFont);
    layout->addWidget(m_header);

    m_status = new Panel(this);
    m_status->setColor(Rtl::windowsColor(16768477));
    m_status->setMinimumHeight(32);
    m_status->setBorderSides(Panel::Bottom);
    layout->addWidget(m_status);

    m_grid = new DataGrid(this);
    addColumn(m_grid, QStringLiteral("KAVEL"), QStringLiteral("splcatalognumber"), 70);
    addColumn(m_grid, QStringLiteral("GEWAS"), QStringLiteral("sexname"), 110);
    addColumn(m_grid, QStringLiteral("CULTIVAR"), QStringLiteral("cultivarname"), 200);
    addColumn(m_grid, QStringLiteral("MAAT"), QStringLiteral("sizename"), 70);
    addColumn(m_grid, QStringLiteral("KWALITEIT"), QStringLiteral("conditionname"), 150);
    addColumn(m_grid, QStringLiteral("KWEKER"), QStringLiteral("Kweker"), 160);
    addColumn(m_grid, QStringLiteral("FUSTEN"), QStringLiteral("splboxes"), 70);
    addColumn(m_grid, QStringLiteral("INHOUD"), QStringLiteral("splboxcontent"), 70);
    addColumn(m_grid, QStringLiteral("AANTAL"), QStringLiteral("spltotalamount"), 90);
    addColumn(m_grid, QStringLiteral("PRIJS"), QStringLiteral("splsaleprice"), 80,
              GridColumn::DisplayKind::Currency);
    addColumn(m_grid, QStringLiteral("VERKOOPDATUM"), QStringLiteral("splselldate"), 110,
              GridColumn::DisplayKind::Date);
    m_grid->setFitToWidth(true);
    m_grid->setGroupByBoxVisible(true);
    layout->addWidget(m_grid, 1);

    Db::ClientDataSet &lots = m_dataModule->tblSupplyFilteredKoper();
    m_model = new Db::DataSetModel(&lots, this);
    m_grid->setModel(m_model);
    linkGridToDataSet(m_grid, m_model);

    auto *actions = new ActionList(this);
    Action *close = actions->addAction(QStringLiteral("F12 : AFSLUITEN"),
                                       {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);

    updateStatus();
}

void StartWindow::updateStatus()
{
    QString text = QStringLiteral("CATALOGUS ") + Rtl::formatDate(m_dataModule->CatalogDate()) +
                   QStringLiteral("   |   ") + stateText(m_dataModule->ServerMode());
    const double left = m_dataModule->NextMatchLocal().days - Rtl::DateTime::now().days;
    if (m_dataModule->NextMatchLocal().days > 0 && left > 0) {
        const int seconds = int(left * 86400);
        text += QStringLiteral("   |   VOLGENDE MATCH OVER %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    m_status->setCaption(text);
}
