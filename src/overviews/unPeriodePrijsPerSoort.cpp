/*
 * Builds and runs the window that lists the average sale price per variety over a chosen period.
 * It has a toolbar with two date pickers and three commands, a filter panel, and a grid bound to
 * one shared dataset that Prices() returns. The constructor builds the controls, then the
 * commands, then the data binding, and then runs FormCreate. addCommands attaches actions to the
 * filter buttons and the pop-up menu, so buildControls must create them first. "ACTIVEER PERIODE "
 * stores the start date and reloads the dataset for the picked dates. ShowPeriodePrijsPerSoort
 * loads everything up to tomorrow before the window opens and closes the dataset after it was
 * shown.
 */
#include "overviews/unPeriodePrijsPerSoort.h"

#include "common/openwindow.h"
#include "common/overviewprint.h"
#include "common/palette.h"
#include "common/unProgress.h"
#include "common/xlsgridexport.h"
#include "data/runlogged.h"
#include "data/unConstants.h"
#include "data/unDataSetRoutines.h"
#include "data/unMoxIni.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "lots/bidraise.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/sys/appfolder.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datefield.h"
#include "platform/ui/desktop.h"
#include "platform/ui/gridcolumntable.h"
#include "platform/ui/griddatasetlink.h"
#include "platform/ui/panel.h"
#include "platform/ui/printreport.h"
#include "platform/ui/toolbar.h"

#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>

namespace {

const QString Title = QStringLiteral("PERIODEPRIJS PER SOORT");
const QString SettingsSection = QStringLiteral("PeriodeScherm");
const QString StartKey = QStringLiteral("startdatum");
const QString AveragePrice = QStringLiteral("averageprice");

// The day after today, without its time.
Rtl::DateTime tomorrow()
{
    // Whole days plus one gives midnight at the start of the next day. For example, day N at 15:30
    // becomes day N+1 at 0:00.
    return Rtl::DateTime{double(Rtl::DateTime::now().wholeDays() + 1)};
}

QLabel *toolBarLabel(const QString &Caption, QWidget *parent)
{
    auto *label = new QLabel(Caption, parent);
    label->setFont(Palette::arial(Palette::FieldPixels, true));
    return label;
}

DateField *toolBarDate(QWidget *parent)
{
    auto *field = new DateField(parent);
    field->setFont(Palette::arial(Palette::FieldPixels, true));
    field->setFixedWidth(110);
    return field;
}

} // namespace

TfrmPeriodePrijsPerSoort::TfrmPeriodePrijsPerSoort(QWidget *parent)
    : TfrmStandard(parent)
{
    buildControls();
    addCommands();
    bindData();
    RunQuiet([this] { FormCreate(); });
}

Db::ClientDataSet &TfrmPeriodePrijsPerSoort::Prices()
{
    return dmXBQClient->asdGemiddeldePeriodePrijs();
}

QString TfrmPeriodePrijsPerSoort::FiltersFilePath()
{
    return Sys::besideExecutable(QStringLiteral("Filters.ini"));
}

void TfrmPeriodePrijsPerSoort::buildControls()
{
    setWindowTitle(Title);
    PNLTITLE->setCaption(Title);
    buildToolBar();
    buildFilterPanel();
    buildGrid();

    svDialog = NewXlsSaveDialog(this);
    svDialog->setObjectName(QStringLiteral("svDialog"));
    MoxIni = new TMoxIni(this);

    // Sets the header texts and portrait pages for the print preview. BtnPrintPreviewClick
    // overwrites the title with Title before each preview.
    dxLink = OverviewPrint(QStringLiteral("DAGPRIJS PER SOORT"), QStringLiteral("TRANSACTIES"),
                           QPageLayout::Portrait);
    dxLink.titleFont = Palette::arialPoints(10, true);
}

void TfrmPeriodePrijsPerSoort::buildToolBar()
{
    lblPeriode = toolBarLabel(QStringLiteral(" PERIODE "), RzToolbar1);
    dtStartDate = toolBarDate(RzToolbar1);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    lblTotEnMet = toolBarLabel(QStringLiteral(" TOT EN MET "), RzToolbar1);
    dtEndDate = toolBarDate(RzToolbar1);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    // Each widget is inserted just before btnClose, so the four keep their listed order and all of
    // them stay left of the close button.
    for (QWidget *item :
         std::initializer_list<QWidget *>{lblPeriode, dtStartDate, lblTotEnMet, dtEndDate})
        RzToolbar1->insertWidget(RzToolbar1->indexOf(btnClose), item);
}

void TfrmPeriodePrijsPerSoort::buildGrid()
{
    cxGridPeriodePrijs = new DataGrid(RzPanel1);
    cxGridPeriodePrijs->setObjectName(QStringLiteral("cxGridPeriodePrijs"));
    StyleGrid(cxGridPeriodePrijs, GridLook::Blue);
    cxGridPeriodePrijs->setFooterVisible(true);
    // The five zero-width columns carry the row's code fields in the grid, and the loop below
    // hides them.
    addGridColumns(cxGridPeriodePrijs,
                   {
                       {QStringLiteral("GROEP"), QStringLiteral("sexdescription"), 108},
                       {QStringLiteral("INDELING"), QStringLiteral("dvsdescription"), 108},
                       {QStringLiteral("CULTIVAR"), QStringLiteral("cltdescription"), 171},
                       {QStringLiteral("KLASSE"), QStringLiteral("cnddescription"), 115},
                       {QStringLiteral("MAAT"), QStringLiteral("szedescription"), 136},
                       {QStringLiteral("GEM.PRIJS"), AveragePrice, 100},
                       {QStringLiteral("sphsex"), QStringLiteral("sphsex"), 0},
                       {QStringLiteral("sphdivision"), QStringLiteral("sphdivision"), 0},
                       {QStringLiteral("sphcultivar"), QStringLiteral("sphcultivar"), 0},
                       {QStringLiteral("sphcondition"), QStringLiteral("sphcondition"), 0},
                       {QStringLiteral("sphsize"), QStringLiteral("sphsize"), 0},
                   });
    for (const char *code : {"sphsex", "sphdivision", "sphcultivar", "sphcondition", "sphsize"})
        cxGridPeriodePrijs->setColumnVisible(
            cxGridPeriodePrijs->columnByField(QString::fromLatin1(code)), false);
    const int price = cxGridPeriodePrijs->columnByField(AveragePrice);
    // Reads the raw value from the grid instead of the text passed in. A null price shows as blank
    // rather than as a formatted zero.
    cxGridPeriodePrijs->setColumnDisplayText(price, [this, price](int row, const QString &) {
        const QVariant value = cxGridPeriodePrijs->value(row, price);
        return value.isNull() ? QString() : FormatFixed52(value.toDouble());
    });
    // Rows sort by group first and by cultivar within a group.
    cxGridPeriodePrijs->setSortKeys(
        {{cxGridPeriodePrijs->columnByField(QStringLiteral("sexdescription")), Qt::AscendingOrder},
         {cxGridPeriodePrijs->columnByField(QStringLiteral("cltdescription")),
          Qt::AscendingOrder}});
    RzPanel1->layout()->addWidget(cxGridPeriodePrijs);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    cxGridPeriodePrijs->setPopupMenu(PopupMenu1);
}

void TfrmPeriodePrijsPerSoort::addCommands()
{
    // Every toolbar command gets a style icon and no shortcut. Its handler is connected to this
    // window.
    const auto command = [this](const QString &caption, auto handler, QStyle::StandardPixmap icon) {
        return addCommand(alKweker, nullptr, {caption, {}, style()->standardIcon(icon)}, this,
                          handler);
    };
    acActivatePeriod = command(QStringLiteral("ACTIVEER PERIODE "),
                               &TfrmPeriodePrijsPerSoort::BtnOKClick, QStyle::SP_BrowserReload);
    acPrintPreview = command(QStringLiteral("AFDRUK VOORBEELD"),
                             QuietHandler(this, &TfrmPeriodePrijsPerSoort::BtnPrintPreviewClick),
                             QStyle::SP_FileDialogContentsView);
    acSaveExcel = command(QStringLiteral("OPSLAAN ALS EXCEL"),
                          &TfrmPeriodePrijsPerSoort::BtnSaveClick, QStyle::SP_DriveFDIcon);
    BtnOK = AddToolButton(acActivatePeriod);
    BtnPrintPreview = AddToolButton(acPrintPreview);
    BtnSave = AddToolButton(acSaveExcel);
    btnClose->setOwnCaption(QStringLiteral("F12 : TERUG"));

    // Each filter command's shortcut is Alt plus the letter marked with & in its caption, for
    // example Alt+T for "Filter &toepassen".
    const auto filterCommand = [this](const QString &caption, Qt::Key key, auto handler) {
        return addCommand(alKweker, nullptr, {caption, {QKeySequence(Qt::ALT | key)}, {}}, this,
                          handler);
    };
    acApplyFilter = filterCommand(QStringLiteral("Filter &toepassen"), Qt::Key_T,
                                  &TfrmPeriodePrijsPerSoort::acApplyFilterExecute);
    acSaveLayout =
        filterCommand(QStringLiteral("Filter op&slaan"), Qt::Key_S,
                      QuietHandler(this, &TfrmPeriodePrijsPerSoort::acSaveLayoutExecute));
    acOpenFilter =
        filterCommand(QStringLiteral("Filter &openen"), Qt::Key_O,
                      QuietHandler(this, &TfrmPeriodePrijsPerSoort::acOpenFilterExecute));
    acDeleteFilter = filterCommand(QStringLiteral("Filter &verwijderen"), Qt::Key_V,
                                   &TfrmPeriodePrijsPerSoort::acDeleteFilterExecute);
    // The buttons take their captions and clicks from these actions.
    btnApplyFilter->setAction(acApplyFilter);
    btnSaveFilter->setAction(acSaveLayout);
    btnOpenFilter->setAction(acOpenFilter);
    btnDeleteFilter->setAction(acDeleteFilter);
    // Keys of commands that this window has without handlers: they do nothing here.
    acPicture = AddSilentKeys({QKeySequence(Qt::ALT | Qt::Key_F)});
    acFiltersOpheffen = AddSilentKeys({QKeySequence(Qt::Key_F2)});
    acVerhoog = AddSilentKeys({QKeySequence(Qt::Key_F4)});
    acPlaatsBod = AddSilentKeys({QKeySequence(Qt::Key_F1)});

    miGewasFilter = PopupMenu1->addAction(
        QStringLiteral("GEWAS FILTER TOEPASSEN"), this,
        QuietHandler(this, &TfrmPeriodePrijsPerSoort::GewasFilterToepassenClick));
    miGroepFilter = PopupMenu1->addAction(
        QStringLiteral("GROEP FILTER TOEPASSEN"), this,
        QuietHandler(this, &TfrmPeriodePrijsPerSoort::GroepFilterToepassenClick));
    miCultivarFilter = PopupMenu1->addAction(
        QStringLiteral("CULTIVAR FILTER TOEPASSEN"), this,
        QuietHandler(this, &TfrmPeriodePrijsPerSoort::CultivarFilterToepassenClick));
    PopupMenu1->addSeparator();
    // The same delete action also appears in the pop-up menu, so it clears the filter from either
    // place.
    PopupMenu1->addAction(acDeleteFilter);
    // Enables or disables the three row filters each time the menu is about to open, so they
    // follow the focused row of that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            QuietHandler(this, &TfrmPeriodePrijsPerSoort::PopupMenu1Popup));
}

void TfrmPeriodePrijsPerSoort::bindData()
{
    // Prices() is static, so the model wraps the one dataset that the data module holds, not a
    // copy for this window.
    DataSource = new Db::DataSetModel(&Prices(), this);
    linkGridToDataSet(cxGridPeriodePrijs, DataSource);
}

void TfrmPeriodePrijsPerSoort::FormCreate()
{
    // The end date defaults to tomorrow. The start date is only set from the settings file.
    dtEndDate->setDate(tomorrow());
    if (dmXBQClient->SettingsFileInUse()) {
        TMoxIni &settings = dmXBQClient->MoxIni();
        settings.SetSection(SettingsSection);
        const int start = settings.ReadInteger(StartKey);
        // A missing key reads as TMoxIni::DefaultInteger and becomes day 0. Any other value is the
        // whole day count that BtnOKClick wrote.
        dtStartDate->setDate(Rtl::DateTime{start == TMoxIni::DefaultInteger ? 0.0 : double(start)});
    }
    const TUser *user = dmXBQClient->Session().LoggedInUser();
    // Only a logged-in subscriber loses the Excel command. With no logged-in user it stays
    // visible.
    acSaveExcel->setVisible(!user || user->UserLevel() != LevelSubscriber);
}

void TfrmPeriodePrijsPerSoort::showEvent(QShowEvent *event)
{
    TfrmStandard::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimised
    // window. Only a show the program asked for moves focus to the grid.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPeriodePrijsPerSoort::FormShow()
{
    RunQuiet([&] { FocusQuantumGrid(cxGridPeriodePrijs, cxGridPeriodePrijs, true, true); });
}

void TfrmPeriodePrijsPerSoort::BtnOKClick()
{
    // Storing the start date runs in its own RunQuiet call before the load, and it is skipped
    // without a settings file.
    RunQuiet([&] {
        if (!dmXBQClient->SettingsFileInUse())
            return;
        TMoxIni &settings = dmXBQClient->MoxIni();
        settings.SetSection(SettingsSection);
        settings.WriteInteger(StartKey, dtStartDate->date().wholeDays());
    });
    const QString text = QStringLiteral("DATA WORDT OPGEHAALD");
    Db::ClientDataSet &prices = Prices();
    // Disabling controls keeps the grid from redrawing while rows arrive. The scope guard
    // re-enables it and completes the progress even when OpenPeriodAveragePrice throws.
    prices.disableControls();
    ShowProgress(1, 0, text);
    const auto resume = qScopeGuard([&] {
        prices.enableControls();
        ShowProgress(1, 1, text);
    });
    // Reloads the shared dataset for the picked period. Any filter set on it is not touched here.
    dmXBQClient->OpenPeriodAveragePrice(dtStartDate->date(), dtEndDate->date());
}

void TfrmPeriodePrijsPerSoort::BtnPrintPreviewClick()
{
    dxLink.title = Title;
    PrintReport::preview(cxGridPeriodePrijs->snapshot(), dxLink, this);
}

void TfrmPeriodePrijsPerSoort::BtnSaveClick()
{
    RunQuiet([&] { SaveGridAsXls(svDialog, cxGridPeriodePrijs->snapshot()); });
}

bool ShowPeriodePrijsPerSoort()
{
    // The load starts at the zero date and ends tomorrow, so the grid has rows when it first
    // shows.
    dmXBQClient->OpenPeriodAveragePrice(Rtl::DateTime{}, tomorrow());
    const bool shown = OpenModal<TfrmPeriodePrijsPerSoort>(
        QStringLiteral("ShowPeriodePrijsPerSoort"), OpenAs::Maximized,
        [](TfrmPeriodePrijsPerSoort &window) {
            // The dataset outlives each window. Clearing the edits rebuilds an empty filter, which
            // removes a filter left from earlier use.
            window.acDeleteFilterExecute();
            Desktop::setNoBorder(&window);
        });
    // The dataset is closed only after a window was shown. When opening failed, it stays open.
    if (shown)
        TfrmPeriodePrijsPerSoort::Prices().close();
    return shown;
}
