#pragma once

#include "app/statusline.h"
#include "common/mainwindowlink.h"
#include "platform/rtl/datetime.h"
#include "platform/sys/versioninfo.h"
#include "platform/ui/elidedlabel.h"

#include <QList>
#include <QWidget>

#include <memory>

class Action;
class ActionList;
class Panel;
class ProgressBar;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class TMoxMenuButton;
class TUser;
class TrayIcon;

// The main window: the application's main form. Its creation (FormCreate) runs the whole start:
// the login, the loading of the user's data and the captions. The user who logged in and the end
// buyer a commissionair works for live in the data module's session; the window shows them and
// keeps the settings key. The menu pages stand below the header and the title panel. The working
// windows copy its header lines and follow its status through MainWindowLink.
class TfrmMain : public QWidget, public MainWindowLink
{
    Q_OBJECT

public:
    // Builds the controls only; the start runs in FormCreate.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    bool StartCompleted() const { return m_startCompleted; }
    const Sys::VersionInfo &VersionInfo() const { return m_versionInfo; }

    // ---- The start and the window's life ----
    void FormCreate();
    void StartSession();
    void LoadUserData(const TUser &User);
    void ShowUserCaption();
    // True when the window may close: asks the closing question.
    bool FormCloseQuery();
    void FormClose();

    // The title panel names the menu page shown.
    void UpdateMenuTitle();

    // ---- The end-buyer choice (unMain_endbuyer.cpp) ----
    // The end-buyer command (F8, the header button, the menu button, a click on the user line):
    // a commissionair chooses in the dialog and the chosen end buyer becomes the selected one;
    // any other user gets a warning. Working windows run it through ChooseEndBuyer.
    void acEindGebruikerExecute(EndBuyerChoice Choice = EndBuyerChoice::Lasting);
    void RunEndBuyerCommand(EndBuyerChoice Choice) override { acEindGebruikerExecute(Choice); }
    std::optional<int> ShowEndBuyerList() override;
    // Makes the commissionair's end buyer with that id the selected one: the user line names him,
    // the demands and transactions are reloaded for him, the bids for the commissionair; a lasting
    // choice is written to the settings file when it exists. An id that is not in his list changes
    // nothing. Failures are shown as warnings; the end buyer stays selected all the same.
    void SetEindGebruiker(int EndBuyerID, EndBuyerChoice Choice = EndBuyerChoice::Lasting) override;
    void RestoreEndBuyer(const TSession::EndBuyerState &State) override;

    // ---- The menu (unMain_menu.cpp) ----
    void OpenDemandEntry() override;
    // Enables the buttons for the logged-in user's kind and level; once, after the login.
    void ApplyUserRights();
    // Places the buttons of both pages in two columns around the middle of the window.
    void ArrangeMenuButtons();
    // The function-key commands; each acts by the page shown and only for an enabled button.
    void acF1Execute();
    void acF2Execute();
    void acF3Execute();
    void acF4Execute();
    void acF5Execute();
    void acF6Execute();
    void acF12Execute();
    // Shows the active newsletter; without one, the message only when Explicit.
    void ShowNewsletter(bool Explicit);
    // Locates the active newsletter and fetches its text; False when there is none.
    bool FetchActiveNewsletter(QString &Text);
    // Takes away the selection ring that a button keeps after the pointer left it sideways.
    void TabSheet1MouseMove();
    // The unsent-bids warning shows exactly when HasUnsentBids.
    void UpdateUnsentBidsLabel();
    // The buttons of a menu page, in slot order.
    QList<TMoxMenuButton *> MenuButtons(const QWidget *Page) const;

    // ---- The status line and the connection watch (unMain_status.cpp) ----
    QString StatusText() const { return m_statusLine->StatusText(); }
    Rtl::DateTime NextMatchTime() const { return m_statusLine->NextMatchTime(); }
    double MatchTimeLeft() const { return m_statusLine->MatchTimeLeft(); }
    double TradeTimeLeft() const { return m_statusLine->TradeTimeLeft(); }
    bool MatchingActive() const { return m_statusLine->MatchingActive(); }
    bool LastSocketActive() const { return m_lastSocketActive; }
    // The one status listener (called at once with the current text) and the one match-info
    // handler of the working windows; an empty one clears it. A window passes itself as Context,
    // so that its registration ends when it is destroyed.
    void SetStatusListener(TStatusTextEvent Listener, const QObject *Context = nullptr);
    void NotifyStatusListener();
    // What the working windows read: the header lines, the caption and the listener slot.
    QString ApplicationLine() const override;
    QString StatusCaption() const override;
    bool HasStatusListener() const override;
    void SetStatusListener(QObject *Owner, TStatusTextEvent Listener) override;
    void ClearStatusListener(const QObject *Owner) override;
    void SetMatchInfoHandler(TNotifyEvent Handler, const QObject *Context = nullptr);
    void SetMatchInfoHandler(QObject *Owner, TNotifyEvent Handler) override;
    void ClearMatchInfoHandler(const QObject *Owner) override;
    void FollowStatusCaption(QObject *Owner,
                             std::function<void(const QString &Caption)> Follower) override;
    void SetNextMatchTime(Rtl::DateTime T);
    void ShowTradePeriodEnd(double TimeLeft);
    void CheckConnection(bool Active);
    // What "now" reads for the status line (tests move it).
    void SetStatusClock(std::function<Rtl::DateTime()> Clock);

    // ---- The version update (unMain_update.cpp) ----
    int BlinkCount() const { return m_blinkCount; }
    bool SetupStarted() const { return m_setupStarted; }
    void CheckVersion();
    void tmrUpdateTimer();
    void SetBlinkCount(int N);
    void lblUpdateClick();
    QString GetDownloadLocation();
    void DownloadSetup();
    void DownloadProgress(qint64 Received, qint64 Total);
    void RunSetup();

    // ---- Handlers of the data module's events ----
    void AstaConnectStatusChange(QObject *Sender, bool SocketActive, const QString &StatusText);
    void MatchTimeReceived(QObject *Sender, int Position, Rtl::DateTime CurrentTime,
                           Rtl::DateTime NextMatchLocal, int Maximum);
    void NextMatchTimeChanged(QObject *Sender, Rtl::DateTime NextMatchLocal,
                              Rtl::DateTime NextMatchServer);
    void AuctionStateChanged(QObject *Sender, quint8 State);
    void TradePeriodEndReceived(QObject *Sender, int Percent, Rtl::DateTime CurrentTime,
                                Rtl::DateTime TradeEnd, int Maximum);
    void LimitExceeded(QObject *Sender, bool Exceeded, double FirstAmount, double SecondAmount);
    void HelpdeskTextReceived(QObject *Sender, const QString &Text);

    // The controls, as the window's design names them.
    Panel *pnlHeader = nullptr;
    QLabel *lblApplication = nullptr;
    ElidedLabel *lblUser = nullptr;
    QLabel *lblHelpdesk = nullptr;
    QLabel *imLogo = nullptr;
    QLabel *imUser = nullptr;
    QLabel *imHelpdesk = nullptr;
    QToolButton *btnEndUser = nullptr;
    Panel *PNLTITLE = nullptr;
    QLabel *lblUpdate = nullptr;
    ProgressBar *pbDownload = nullptr;
    QLabel *lblBiedingenNietActief = nullptr;
    QTimer *tmrUpdate = nullptr;
    QStackedWidget *pcKoper = nullptr;
    Panel *TabSheet1 = nullptr; // "HOOFDMENU"
    Panel *TabSheet2 = nullptr; // "DAGOVERZICHTEN"
    TMoxMenuButton *mnbViewSupply = nullptr;
    TMoxMenuButton *mnbBiedingenOverzicht = nullptr;
    TMoxMenuButton *mnbDagOverzichten = nullptr;
    TMoxMenuButton *mnbAankoop = nullptr;
    TMoxMenuButton *mnbToonNieuwsbrief = nullptr;
    TMoxMenuButton *mnbGevraagd = nullptr;
    TMoxMenuButton *mnbEindKoper = nullptr;
    TMoxMenuButton *mnbAfsluiten = nullptr;
    TMoxMenuButton *mnbTransactieOverzicht = nullptr;
    TMoxMenuButton *mnbOpenstaandeVraag = nullptr;
    TMoxMenuButton *mnbDagPrijsPerSoort = nullptr;
    TMoxMenuButton *mnbPeriodePrijsPerSoort = nullptr;
    TMoxMenuButton *mnbTerug = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acF1 = nullptr;
    Action *acF2 = nullptr;
    Action *acF3 = nullptr;
    Action *acF4 = nullptr;
    Action *acF5 = nullptr;
    Action *acF6 = nullptr;
    Action *acF12 = nullptr;
    Action *acEindgebruiker = nullptr; // "KIES EINDGEBRUIKER", F8
    TrayIcon *TrayIcon1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A click on the update link or on the user line.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void bindData();
    void placeHeader();
    void prepareEndBuyerCommand();
    void prepareUpdateLink();
    void buildMenu();
    TMoxMenuButton *addMenuButton(Panel *Page, int Slot, const QString &ShortCut,
                                  const QString &Title, Action *Command);
    bool enabledOnPage(const QWidget *Page, const TMoxMenuButton *Button) const;

    // The data that follow the selected end buyer, read again for him; each failure is shown.
    void reloadFollowers();

    bool m_startCompleted = false;
    bool m_closed = false;
    Sys::VersionInfo m_versionInfo;

    StatusLine *m_statusLine = nullptr; // child
    bool m_lastSocketActive = false;
    bool m_connectionLost = false;   // the warning and restart happen once per run
    bool m_limitWarningOpen = false; // at most one buyer-limit warning at a time
    int m_blinkCount = 0;
    bool m_setupStarted = false;
};

// The one main window of the run (assigned before its start runs).
extern TfrmMain *frmMain;
