#pragma once

#include "platform/rtl/datetime.h"
#include "platform/sys/versioninfo.h"

#include <QWidget>

#include <memory>

class ActionList;
class Panel;
class ProgressBar;
class QLabel;
class QStackedWidget;
class QToolButton;
class TUser;
class TrayIcon;

// The main window: the application's main form. Its creation (FormCreate) runs the whole start:
// the login, the loading of the user's data and the captions. It owns the two users of the run,
// the user who logged in and the end buyer a commissionair works for, which every working window
// reads from here. The menu pages stand below the header and the title panel.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // Builds the controls only; the start runs in FormCreate.
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The user who logged in: absent before the login and after the window closed.
    TUser *LoggedInUser() const { return m_loggedInUser.get(); }
    void SetLoggedInUser(std::unique_ptr<TUser> user);
    // The end buyer of a commissionair; id 0 until one is chosen. Never absent.
    TUser &SelectedEndBuyer() const { return *m_selectedEndBuyer; }
    bool EndBuyerChosen() const { return m_endBuyerChosen; }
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

    // Selects the commissionair's end buyer with that id, when he has one; otherwise nothing
    // changes.
    void SetEindGebruiker(int EndBuyerID);
    // The title panel names the menu page shown.
    void UpdateMenuTitle();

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
    QLabel *lblUser = nullptr;
    QLabel *lblHelpdesk = nullptr;
    QLabel *imLogo = nullptr;
    QLabel *imUser = nullptr;
    QLabel *imHelpdesk = nullptr;
    QToolButton *btnEndUser = nullptr;
    Panel *PNLTITLE = nullptr;
    QLabel *lblUpdate = nullptr;
    ProgressBar *pbDownload = nullptr;
    QLabel *lblBiedingenNietActief = nullptr;
    QStackedWidget *pcKoper = nullptr;
    QWidget *TabSheet1 = nullptr; // "HOOFDMENU"
    QWidget *TabSheet2 = nullptr; // "DAGOVERZICHTEN"
    ActionList *ActionList1 = nullptr;
    TrayIcon *TrayIcon1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHeader();

    std::unique_ptr<TUser> m_loggedInUser;
    std::unique_ptr<TUser> m_selectedEndBuyer;
    bool m_endBuyerChosen = false;
    bool m_startCompleted = false;
    bool m_closed = false;
    Sys::VersionInfo m_versionInfo;
};

// The one main window of the run (assigned before its start runs).
extern TfrmMain *frmMain;

// True when the user is a commissionair (level 2; 4 too, which the login never leaves in place).
bool IsCommissionair(const TUser &User);
