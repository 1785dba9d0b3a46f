/*
 * Builds the main window and drives the start of a session. The constructor lays out the header
 * with the program, helpdesk and user lines, a title strip with the update link and the
 * unsent-bids warning, and a stack of menu pages. FormCreate styles and registers the window,
 * hooks the data module's limit and helpdesk handlers, runs StartSession, then hooks the
 * next-match handler and fills the screen. StartSession shows the login dialog and, once a user is
 * logged in, loads his data sets step by step under a progress window, shows his caption and
 * rights, and only then marks the start completed. Closing asks for confirmation unless the
 * application is already ending, then clears the logged-in user and ends the application.
 */
#include "app/unMain.h"

#include "app/UnAppRestart.h"
#include "app/unAanmelden.h"
#include "app/unsentbids.h"
#include "app/warnonfailure.h"
#include "common/brandimages.h"
#include "common/chrome.h"
#include "common/formstyle.h"
#include "common/palette.h"
#include "common/unInputBox.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "common/userline.h"
#include "data/runlogged.h"
#include "data/supplyrowrefresh.h"
#include "data/unConstants.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"
#include "platform/rtl/datetime.h"
#include "platform/sys/commandline.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/applicationrun.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/panel.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/trayicon.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// Set elsewhere; the destructor clears it only when it still points at the window being destroyed.
TfrmMain *frmMain = nullptr;

namespace {

constexpr int kLogoHeight = 56; // pixels
constexpr int kIconSize = 16;   // pixels
// Step count of the start's progress: LoadUserData shows steps 1 to 9 and ends on 11, a full bar.
constexpr int kProgressSteps = 11;
constexpr int kApplicationPixels = 16; // the program's line, bold
constexpr int kUserPixels = 11;        // the user and helpdesk lines
constexpr int kWarningPixels = 12;     // the unsent-bids warning
// Shown with every progress step of LoadUserData.
const QString kStartText = QStringLiteral("APPLICATIE WORDT OPGESTART...");

// Sets both WindowText and ButtonText, so the same call colours labels and tool buttons.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// The object name doubles as the page's caption: UpdateMenuTitle shows it in the title strip.
Panel *menuPage(const QString &name, QWidget *parent)
{
    auto *page = new Panel(parent);
    page->setObjectName(name);
    page->setColor(Palette::color(Palette::MenuPageGrey));
    page->setMouseTracking(true);
    return page;
}

} // namespace

// Layout first, then commands and data binding, which use the widgets built here.
TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    buildControls();
    addCommands();
    bindData();
}

void TfrmMain::buildControls()
{
    setWindowIcon(brintalIcon());
    setMinimumSize(640, 480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const Chrome::Header header = Chrome::buildHeader(this, kLogoHeight);
    pnlHeader = header.panel;
    imLogo = header.logo;
    lblApplication =
        Chrome::headerText(QString(), Palette::arial(kApplicationPixels, true), pnlHeader);
    imUser = Chrome::headerIcon(userIcon(kIconSize), pnlHeader);
    lblUser = new ElidedLabel(pnlHeader);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    // A commissionair's end buyer shows whole, on a second line where the screen is narrow.
    lblUser->setMaximumLines(2);
    lblUser->setFont(Palette::arial(kUserPixels));
    lblUser->setCursor(Qt::PointingHandCursor);
    imHelpdesk = Chrome::headerIcon(helpdeskIcon(kIconSize), pnlHeader);
    lblHelpdesk =
        Chrome::headerText(QStringLiteral("HELPDESK : "), Palette::arial(kUserPixels), pnlHeader);
    btnEndUser = new QToolButton(pnlHeader);
    btnEndUser->setText(QStringLiteral("- SELECTEER EINDKOPER"));
    btnEndUser->setAutoRaise(true);
    btnEndUser->setCursor(Qt::PointingHandCursor);
    QFont narrow = Palette::arial(kUserPixels);
    // Only the family changes; the pixel size of kUserPixels stays.
    narrow.setFamily(QStringLiteral("Arial Narrow"));
    btnEndUser->setFont(narrow);
    setTextColor(btnEndUser, Palette::color(Palette::LinkBlue));
    // Stays hidden until ShowUserCaption finds the session belongs to a commissionair.
    btnEndUser->hide();
    // The program with the helpdesk right of it; below them the user with the end-buyer button
    // 10 pixels right of him. The user line gives way before the button would reach the logo.
    auto *top = new QHBoxLayout;
    top->addWidget(lblApplication);
    top->addStretch(1);
    top->addWidget(imHelpdesk);
    top->addWidget(lblHelpdesk);
    top->addSpacing(20);
    // The header's grid: row 0 holds program and helpdesk across both columns, row 1 is a 12-pixel
    // gap, row 2 the user icon and the user line.
    header.lines->addLayout(top, 0, 0, 1, 2);
    header.lines->setRowMinimumHeight(1, 12);
    header.lines->addWidget(imUser, 2, 0);
    auto *user = new QHBoxLayout;
    user->setSpacing(10);
    user->addWidget(lblUser);
    user->addWidget(btnEndUser);
    user->addStretch(1);
    header.lines->addLayout(user, 2, 1);
    column->addWidget(pnlHeader);

    PNLTITLE = Chrome::buildTitlePanel(this, QString(), Chrome::Gradient::BlueToWhite);
    auto *title = new QHBoxLayout(PNLTITLE);
    title->setContentsMargins(10, 0, 10, 0);
    lblUpdate = new QLabel(PNLTITLE);
    // The update link, its progress bar and the unsent-bids warning start hidden and are shown
    // only by other code.
    lblUpdate->hide();
    pbDownload = new ProgressBar(PNLTITLE);
    pbDownload->setFixedSize(200, 6); // thin, below the link
    pbDownload->hide();
    lblBiedingenNietActief = new QLabel(
        QStringLiteral("Let op : niet alle biedingen zijn definitief verstuurd!"), PNLTITLE);
    lblBiedingenNietActief->setFont(Palette::arial(kWarningPixels));
    lblBiedingenNietActief->setAutoFillBackground(true);
    QPalette warning = lblBiedingenNietActief->palette();
    warning.setColor(QPalette::Window, Palette::color(Palette::FocusYellow));
    warning.setColor(QPalette::WindowText, Palette::color(Palette::Red));
    lblBiedingenNietActief->setPalette(warning);
    lblBiedingenNietActief->setContentsMargins(6, 3, 6, 3);
    lblBiedingenNietActief->hide();
    auto *update = new QVBoxLayout;
    update->setSpacing(2);
    update->addStretch(1);
    update->addWidget(lblUpdate);
    update->addWidget(pbDownload);
    update->addStretch(1);
    title->addLayout(update);
    title->addStretch(1);
    title->addWidget(lblBiedingenNietActief);
    column->addWidget(PNLTITLE);

    pcKoper = new QStackedWidget(this);
    // The first page is the one FormCreate shows at start.
    TabSheet1 = menuPage(QStringLiteral("HOOFDMENU"), pcKoper);
    TabSheet2 = menuPage(QStringLiteral("DAGOVERZICHTEN"), pcKoper);
    pcKoper->addWidget(TabSheet1);
    pcKoper->addWidget(TabSheet2);
    column->addWidget(pcKoper, 1);

    TrayIcon1 = new TrayIcon(this);
    TrayIcon1->setIcon(brintalIcon());
    TrayIcon1->setHint(QStringLiteral("ZELMAR BLOEMBOLLENVEILING\rBrintal"));
    TrayIcon1->setActive(true);
}

void TfrmMain::addCommands()
{
    ActionList1 = new ActionList(this);
    buildMenu();
    prepareEndBuyerCommand();
    prepareUpdateLink();
}

void TfrmMain::bindData()
{
    // The status line drives the window title through captionChanged.
    m_statusLine = new StatusLine(this, this);
    connect(m_statusLine, &StatusLine::captionChanged, this, &QWidget::setWindowTitle);
    // The logged-in user is looked up at each refresh, so a refresh without a data module or a
    // user does nothing.
    m_statusLine->SetSupplyRefresh([this] {
        if (const TUser *user = dmXBQClient ? dmXBQClient->Session().LoggedInUser() : nullptr)
            RefreshSupplySQL(user->LoginUserID());
    });
    placeHeader();
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    try {
        ApplyFormStyle(this);
        m_blinkCount = 0;
        // Records this executable's path in the current user's registry on every start.
        WriteRegistryString(Sys::RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\XBQ"),
                            QStringLiteral("BRINTAL"), Sys::executablePath());
        m_startCompleted = false;
        if (dmXBQClient)
            dmXBQClient->Session().ResetEndBuyer();
        pcKoper->setCurrentWidget(TabSheet1);
        UpdateMenuTitle();
        DataGrid::setGroupByBoxText(QStringLiteral("Sleep de kolommen naar hier om te groeperen"));
        // This throw lands in the catch below, which, with no data module, logs it and ends the
        // application.
        if (!dmXBQClient)
            throw std::logic_error("geen datamodule");
        dmXBQClient->SetOnLimitStatus(
            [this](QObject *sender, bool exceeded, double first, double second) {
                LimitExceeded(sender, exceeded, first, second);
            },
            this);
        dmXBQClient->SetOnHelpdeskText(QuietHandler(this, &TfrmMain::HelpdeskTextReceived), this);
        // The limit and helpdesk handlers are in place before the login; the next-match handler is
        // set after it.
        StartSession();
        dmXBQClient->SetOnNextMatchChange(
            [this](QObject *sender, Rtl::DateTime local, Rtl::DateTime server) {
                NextMatchTimeChanged(sender, local, server);
            },
            this);
        // Placed at the origin and sized to the first screen, or 1024 by 768 without one, then
        // maximized.
        move(0, 0);
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (!screens.isEmpty())
            resize(screens.first()->size());
        else
            resize(1024, 768);
        setWindowState(windowState() | Qt::WindowMaximized);
    } catch (...) {
        // A start that fails before a verified login must not leave a window without a user.
        if (!dmXBQClient || !dmXBQClient->Session().LoggedInUser()) {
            LogCurrentFailure(QStringLiteral("FormCreate Exception"));
            ShowProgress(0, 0, QString());
            TerminateApplication();
        }
    }
}

void TfrmMain::StartSession()
{
    RunLogged(QStringLiteral("Login Exception"), [&] {
        dmXBQClient->SetClientMode(1);
        TSession &session = dmXBQClient->Session();
        // A refused login or a missing user ends the application; m_startCompleted stays false.
        if (!LoginUser(true) || !session.LoggedInUser()) {
            TerminateApplication();
            return;
        }
        LoadUserData(*session.LoggedInUser());
        ShowUserCaption();
        ApplyUserRights();
        ShowNewsletter(false);
        CheckVersion();
        // The login is recorded only after the user's data and version check have run.
        dmXBQClient->UpdateUserLogin(session.LoggedInUser()->UserID());
        m_startCompleted = true;
    });
    // The progress window closes when the start ends, however it ended.
    ShowProgress(0, 0, QString());
}

void TfrmMain::LoadUserData(const TUser &User)
{
    RunLogged(QStringLiteral("UpdateDatasets Exception"), [&] {
        TdmXBQClient &dm = *dmXBQClient;
        const TSession &session = dm.Session();
        const int id = User.UserID();
        // Without a logged-in user in the session, the loaded user's own id serves as login id.
        const int loginID = session.LoggedInUser() ? session.LoggedInUser()->LoginUserID() : id;
        // Both levels get the sub-number list at step 1 and the saved end buyer at the end.
        const bool commissionair = User.UserLevel() == LevelCommissionair || User.UserLevel() == 4;
        auto step = [](int position) { ShowProgress(kProgressSteps, position, kStartText); };

        if (commissionair) {
            step(1);
            WarnOnFailure([&] {
                Db::ClientDataSet &subs = dm.SpOverviewSubNrsByUserID();
                // Closed before @UserID is set, so the refresh reads the list for this user.
                subs.close();
                subs.params().paramByName(u"@UserID").setInteger(id);
                RefreshDataSet(&subs);
            });
        }
        step(2);
        RefreshDataSet(&dm.tblBiedPercentage());

        step(3);
        RunQuiet([&] {
            dm.tblBidsFilteredKoper().close();
            session.PointAt(Follower::Bids, id);
            RefreshDataSet(&dm.tblBidsFilteredKoper());
        });

        Db::ClientDataSet &lots = dm.tblSupplyFilteredKoper();
        try {
            step(4);
            // Offered lots are limited to sell dates from the catalog date on, and the query is
            // built for the login id.
            lots.setProviderFilter(QStringLiteral("splselldate>=") +
                                   Rtl::formatDate(dm.CatalogDate()));
            lots.setSqlText(TdmXBQClient::SupplyQuery(loginID));
            dm.SetSupplyLoginUserID(loginID);
            step(5);
            RefreshDataSet(&lots);
            // With rows present, the row query is also set for this login id.
            if (lots.isActive() && !lots.isEmpty())
                lots.refetchRow(TdmXBQClient::SupplyRowQuery(loginID));
        } catch (const std::exception &e) {
            // The platform's plain dialog, not the program's message box.
            QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                            QString::fromUtf8(e.what()), QMessageBox::Ok);
            box.exec();
        }

        step(6);
        WarnOnFailure([&] {
            // The follower is pointed at the user before its data set is refreshed, as for the
            // demands below.
            session.PointAt(Follower::Transactions, id);
            RefreshDataSet(&dm.tblTransactionsFilteredKoper());
        });
        step(7);
        WarnOnFailure([&] {
            session.PointAt(Follower::Demands, id);
            RefreshDataSet(&dm.tblSupplyRequestUser());
        });
        step(8);
        WarnOnFailure([&] { RefreshDataSet(&dm.tblNewsletter()); });
        step(9);
        WarnOnFailure([&] { dm.OpenUserInfo(id); });
        if (commissionair) {
            RunQuiet([&] {
                TMoxIni &ini = dm.MoxIni();
                // Without an ini file the end buyer is left as ResetEndBuyer set it.
                if (!ini.FileName().isEmpty()) {
                    ini.SetSection(QStringLiteral("Koper"));
                    SetEindGebruiker(ini.ReadInteger(QStringLiteral("eindgebruiker")));
                }
            });
        }
        // Ends on the last step, a full bar; StartSession then closes the window.
        step(kProgressSteps);
    });
}

void TfrmMain::ShowUserCaption()
{
    RunQuiet([&] {
        const TSession &session = dmXBQClient->Session();
        // The end-buyer button is shown only for a commissionair.
        btnEndUser->setVisible(session.IsCommissionair());
        // Caption is the file description, " v" and the file version.
        lblApplication->setText(m_versionInfo.fileDescription() + QStringLiteral(" v") +
                                m_versionInfo.fileVersion());
        lblUser->setText(UserLineText(session));
        // Texts changed, so the header is laid out again at once.
        placeHeader();
    });
}

bool TfrmMain::FormCloseQuery()
{
    try {
        // With unsent bids the question warns of them; otherwise it only asks to confirm the
        // close.
        const bool permitted =
            HasUnsentBids()
                ? ShowWarningMessage(QStringLiteral("Niet alle biedingen zijn naar Zelmar "
                                                    "verstuurd!\r\nWenst u toch de applicatie af "
                                                    "te sluiten?"),
                                     true)
                : ShowWarningMessage(
                      QStringLiteral("BENT U ZEKER DAT U DE BRINTAL WILT AFSLUITEN?"), true);
        // The local log is saved only when the close is allowed.
        if (permitted)
            SaveLocalLog();
        return permitted;
    } catch (...) {
        // A failure while asking lets the close go ahead.
        return true;
    }
}

void TfrmMain::FormClose()
{
    if (dmXBQClient)
        dmXBQClient->Session().ClearLoggedInUser();
    FreeLocalLog();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A restart or an end asked for elsewhere closes without the question.
    if (!m_closed && !ApplicationTerminated() && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        RunQuiet([this] { FormClose(); });
    }
    event->accept();
    // Every accepted close ends the application too.
    TerminateApplication();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Header and menu buttons depend on the width, so both are arranged again on each resize.
    placeHeader();
    ArrangeMenuButtons();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show requested by the program refreshes the unsent-bids warning, not one from the
    // window system.
    if (!event->spontaneous())
        UpdateUnsentBidsLabel();
}

void TfrmMain::placeHeader()
{
    // Positions are read right after a caption changes: lay the header out now.
    pnlHeader->layout()->activate();
}

void TfrmMain::UpdateMenuTitle()
{
    // For example, on the first page the title strip reads HOOFDMENU.
    if (QWidget *page = pcKoper->currentWidget())
        PNLTITLE->setCaption(page->objectName());
}
