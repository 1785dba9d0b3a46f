#include "app/unMain.h"

#include "app/UnAppRestart.h"
#include "app/supplyrowrefresh.h"
#include "app/unAanmelden.h"
#include "app/unsentbids.h"
#include "app/warnonfailure.h"
#include "common/brandimages.h"
#include "common/formstyle.h"
#include "common/palette.h"
#include "common/unInputBox.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unConstants.h"
#include "data/unDataSetRoutines.h"
#include "data/unLocalLog.h"
#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/sys/commandline.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/applicationrun.h"
#include "platform/ui/datagrid.h"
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

TfrmMain *frmMain = nullptr;

namespace {

constexpr int kHeaderHeight = 74; // pixels
constexpr int kTitleHeight = 45;  // pixels
constexpr int kLogoHeight = 56;   // pixels
constexpr int kIconSize = 16;     // pixels
constexpr int kProgressSteps = 11;
constexpr int kApplicationPixels = 16; // the program's line, bold
constexpr int kUserPixels = 11;        // the user and helpdesk lines
constexpr int kWarningPixels = 12;     // the unsent-bids warning
const QString kStartText = QStringLiteral("APPLICATIE WORDT OPGESTART...");

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

Panel *menuPage(const QString &name, QWidget *parent)
{
    auto *page = new Panel(parent);
    page->setObjectName(name);
    page->setColor(Palette::color(Palette::MenuPageGrey));
    page->setMouseTracking(true);
    return page;
}

void reopenFor(Db::ClientDataSet &dataSet, int userID, const QString &filter)
{
    dataSet.params().paramByName(u"userid").setInteger(userID);
    dataSet.setProviderFilter(filter + QString::number(userID));
    RefreshDataSet(&dataSet);
}

} // namespace

bool IsCommissionair(const TUser &User)
{
    return User.UserLevel() == LevelCommissionair || User.UserLevel() == 4;
}

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , m_selectedEndBuyer(std::make_unique<TUser>())
{
    setWindowIcon(brintalIcon());
    setMinimumSize(640, 480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlHeader = new Panel(this);
    pnlHeader->setColor(Qt::white);
    pnlHeader->setFixedHeight(kHeaderHeight);
    pnlHeader->setBorderSides(Panel::Bottom);
    lblApplication = new QLabel(pnlHeader);
    lblApplication->setFont(Palette::arial(kApplicationPixels, true));
    imUser = new QLabel(pnlHeader);
    imUser->setPixmap(userIcon(kIconSize));
    imUser->setFixedSize(kIconSize, kIconSize);
    lblUser = new QLabel(pnlHeader);
    lblUser->setFont(Palette::arial(kUserPixels));
    lblUser->setCursor(Qt::PointingHandCursor);
    imHelpdesk = new QLabel(pnlHeader);
    imHelpdesk->setPixmap(helpdeskIcon(kIconSize));
    imHelpdesk->setFixedSize(kIconSize, kIconSize);
    lblHelpdesk = new QLabel(QStringLiteral("HELPDESK : "), pnlHeader);
    lblHelpdesk->setFont(Palette::arial(kUserPixels));
    imLogo = new QLabel(pnlHeader);
    imLogo->setPixmap(zelmarLogo(kLogoHeight));
    imLogo->adjustSize();
    btnEndUser = new QToolButton(pnlHeader);
    btnEndUser->setText(QStringLiteral("- SELECTEER EINDKOPER"));
    btnEndUser->setAutoRaise(true);
    btnEndUser->setCursor(Qt::PointingHandCursor);
    QFont narrow = Palette::arial(kUserPixels);
    narrow.setFamily(QStringLiteral("Arial Narrow"));
    btnEndUser->setFont(narrow);
    setTextColor(btnEndUser, Qt::blue);
    btnEndUser->setBackgroundRole(QPalette::Base); // white, as the header
    btnEndUser->setAutoFillBackground(true);
    btnEndUser->hide();
    column->addWidget(pnlHeader);

    PNLTITLE = new Panel(this);
    PNLTITLE->setFixedHeight(kTitleHeight);
    PNLTITLE->setColor(Palette::color(Palette::TitleBlue));
    PNLTITLE->setGradient(Palette::color(Palette::TitleBlue), Qt::white);
    PNLTITLE->setProperty("tag", 1); // keeps its gradient under the common style
    PNLTITLE->setFont(Palette::arial(Palette::SmallTitlePixels));
    PNLTITLE->setBorderSides(Panel::Bottom);
    auto *title = new QHBoxLayout(PNLTITLE);
    title->setContentsMargins(10, 0, 10, 0);
    lblUpdate = new QLabel(PNLTITLE);
    lblUpdate->hide();
    pbDownload = new ProgressBar(PNLTITLE);
    pbDownload->setFixedSize(200, 6); // thin, below the link
    pbDownload->hide();
    lblBiedingenNietActief = new QLabel(
        QStringLiteral("Let op : niet alle biedingen zijn definitief verstuurd!"), PNLTITLE);
    lblBiedingenNietActief->setFont(Palette::arial(kWarningPixels));
    lblBiedingenNietActief->setAutoFillBackground(true);
    QPalette warning = lblBiedingenNietActief->palette();
    warning.setColor(QPalette::Window, QColor(255, 255, 128));
    warning.setColor(QPalette::WindowText, Qt::red);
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
    TabSheet1 = menuPage(QStringLiteral("HOOFDMENU"), pcKoper);
    TabSheet2 = menuPage(QStringLiteral("DAGOVERZICHTEN"), pcKoper);
    pcKoper->addWidget(TabSheet1);
    pcKoper->addWidget(TabSheet2);
    column->addWidget(pcKoper, 1);

    ActionList1 = new ActionList(this);
    buildMenu();
    prepareEndBuyerCommand();

    m_statusLine = new StatusLine(this, this);
    connect(m_statusLine, &StatusLine::captionChanged, this, &QWidget::setWindowTitle);
    m_statusLine->SetSupplyRefresh([this] {
        if (m_loggedInUser)
            RefreshSupplySQL(m_loggedInUser->LoginUserID());
    });
    prepareUpdateLink();

    TrayIcon1 = new TrayIcon(this);
    TrayIcon1->setIcon(brintalIcon());
    TrayIcon1->setHint(QStringLiteral("ZELMAR BLOEMBOLLENVEILING\rBrintal"));
    TrayIcon1->setActive(true);

    placeHeader();
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::SetLoggedInUser(std::unique_ptr<TUser> user)
{
    m_loggedInUser = std::move(user);
}

void TfrmMain::FormCreate()
{
    try {
        ApplyFormStyle(this);
        m_blinkCount = 0;
        WriteRegistryString(Sys::RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\XBQ"),
                            QStringLiteral("BRINTAL"), Sys::executablePath());
        m_endBuyerChosen = false;
        m_startCompleted = false;
        m_selectedEndBuyer = std::make_unique<TUser>();
        pcKoper->setCurrentWidget(TabSheet1);
        UpdateMenuTitle();
        DataGrid::setGroupByBoxText(QStringLiteral("Sleep de kolommen naar hier om te groeperen"));
        if (!dmXBQClient)
            throw std::logic_error("geen datamodule");
        dmXBQClient->SetOnLimitStatus(
            [this](QObject *sender, bool exceeded, double first, double second) {
                LimitExceeded(sender, exceeded, first, second);
            },
            this);
        dmXBQClient->SetOnHelpdeskText(
            [this](QObject *sender, const QString &text) { HelpdeskTextReceived(sender, text); },
            this);
        StartSession();
        dmXBQClient->SetOnNextMatchChange(
            [this](QObject *sender, Rtl::DateTime local, Rtl::DateTime server) {
                NextMatchTimeChanged(sender, local, server);
            },
            this);
        move(0, 0);
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (!screens.isEmpty())
            resize(screens.first()->size());
        else
            resize(1024, 768);
        setWindowState(windowState() | Qt::WindowMaximized);
    } catch (...) {
        // A start that fails before a verified login must not leave a window without a user.
        if (!m_loggedInUser) {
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
        if (!LoginUser(true) || !m_loggedInUser) {
            TerminateApplication();
            return;
        }
        LoadUserData(*m_loggedInUser);
        ShowUserCaption();
        ApplyUserRights();
        ShowNewsletter(false);
        CheckVersion();
        dmXBQClient->UpdateUserLogin(m_loggedInUser->UserID());
        m_startCompleted = true;
    });
    // The progress window closes when the start ends, however it ended.
    ShowProgress(0, 0, QString());
}

void TfrmMain::LoadUserData(const TUser &User)
{
    RunLogged(QStringLiteral("UpdateDatasets Exception"), [&] {
        TdmXBQClient &dm = *dmXBQClient;
        const int id = User.UserID();
        const int loginID = m_loggedInUser ? m_loggedInUser->LoginUserID() : id;
        const bool commissionair = IsCommissionair(User);
        auto step = [](int position) { ShowProgress(kProgressSteps, position, kStartText); };

        if (commissionair) {
            step(1);
            WarnOnFailure([&] {
                Db::ClientDataSet &subs = dm.SpOverviewSubNrsByUserID();
                subs.close();
                subs.params().paramByName(u"@UserID").setInteger(id);
                RefreshDataSet(&subs);
            });
        }
        step(2);
        RefreshDataSet(&dm.tblBiedPercentage());

        step(3);
        try {
            Db::ClientDataSet &bids = dm.tblBidsFilteredKoper();
            bids.close();
            reopenFor(bids, id, QStringLiteral(" bidcommissionair="));
        } catch (...) {
        }

        Db::ClientDataSet &lots = dm.tblSupplyFilteredKoper();
        try {
            step(4);
            lots.setProviderFilter(QStringLiteral("splselldate>=") +
                                   Rtl::formatDate(dm.CatalogDate()));
            lots.setSqlText(TdmXBQClient::SupplyQuery(loginID));
            dm.SetSupplyLoginUserID(loginID);
            step(5);
            RefreshDataSet(&lots);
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
            reopenFor(dm.tblTransactionsFilteredKoper(), id, QStringLiteral("trabuyerid="));
        });
        step(7);
        WarnOnFailure(
            [&] { reopenFor(dm.tblSupplyRequestUser(), id, QStringLiteral("srquserid=")); });
        step(8);
        WarnOnFailure([&] { RefreshDataSet(&dm.tblNewsletter()); });
        step(9);
        WarnOnFailure([&] { dm.OpenUserInfo(id); });
        if (commissionair) {
            try {
                TMoxIni &ini = dm.MoxIni();
                if (!ini.FileName().isEmpty()) {
                    ini.SetSection(QStringLiteral("Koper"));
                    SetEindGebruiker(ini.ReadInteger(QStringLiteral("eindgebruiker")));
                }
            } catch (...) {
            }
        }
        step(kProgressSteps);
    });
}

void TfrmMain::ShowUserCaption()
{
    try {
        btnEndUser->hide();
        lblApplication->setText(m_versionInfo.fileDescription() + QStringLiteral(" v") +
                                m_versionInfo.fileVersion());
        QString caption = QStringLiteral("GEBRUIKER : ");
        if (m_loggedInUser) {
            // A label here shows its text as it is, so an "&" needs no doubling to show once.
            caption += Rtl::trimControls(m_loggedInUser->UserInitials() + QLatin1Char(' ') +
                                         m_loggedInUser->UserName());
            if (IsCommissionair(*m_loggedInUser)) {
                btnEndUser->show();
                caption += QStringLiteral(" - COMMISSIONAIR, GESELECTEERDE EINDKOPER = ") +
                           m_selectedEndBuyer->UserName();
                if (!m_selectedEndBuyer->UserInitials().isEmpty())
                    caption += QStringLiteral(", ") + m_selectedEndBuyer->UserInitials();
            }
            if (m_loggedInUser->UserLevel() == LevelSubscriber)
                caption += QStringLiteral(" - ABONNEE");
        }
        lblUser->setText(Rtl::upperCaseAscii(caption));
        placeHeader();
    } catch (...) {
    }
}

bool TfrmMain::FormCloseQuery()
{
    try {
        const bool permitted =
            HasUnsentBids()
                ? ShowWarningMessage(QStringLiteral("Niet alle biedingen zijn naar Zelmar "
                                                    "verstuurd!\r\nWenst u toch de applicatie af "
                                                    "te sluiten?"),
                                     true)
                : ShowWarningMessage(
                      QStringLiteral("BENT U ZEKER DAT U DE BRINTAL WILT AFSLUITEN?"), true);
        if (permitted)
            SaveLocalLog();
        return permitted;
    } catch (...) {
        return true;
    }
}

void TfrmMain::FormClose()
{
    try {
        m_loggedInUser.reset();
        FreeLocalLog();
    } catch (...) {
    }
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
        FormClose();
    }
    event->accept();
    TerminateApplication();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeader();
    ArrangeMenuButtons();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        UpdateUnsentBidsLabel();
}

void TfrmMain::placeHeader()
{
    // Two lines: the program with, right-aligned before the logo, the helpdesk; below them the
    // user with the end-buyer button 10 pixels right of him.
    const int width = pnlHeader->width() > 0 ? pnlHeader->width() : this->width();
    lblApplication->adjustSize();
    lblApplication->move(10, 10);
    imLogo->move(width - imLogo->width() - 10, (kHeaderHeight - imLogo->height()) / 2);
    lblHelpdesk->adjustSize();
    lblHelpdesk->move(imLogo->x() - lblHelpdesk->width() - 20, 14);
    imHelpdesk->move(lblHelpdesk->x() - kIconSize - 4, 14);
    imUser->move(10, 44);
    lblUser->adjustSize();
    lblUser->move(30, 44 + (kIconSize - lblUser->height()) / 2);
    btnEndUser->adjustSize();
    btnEndUser->move(lblUser->x() + lblUser->width() + 10,
                     lblUser->y() + (lblUser->height() - btnEndUser->height()) / 2);
    // A long user line reaches the logo on a narrow screen: the button stays readable over it.
    btnEndUser->raise();
}

void TfrmMain::UpdateMenuTitle()
{
    if (QWidget *page = pcKoper->currentWidget())
        PNLTITLE->setCaption(page->objectName());
}
