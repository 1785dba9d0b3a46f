#pragma once

#include "data/unSession.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/subscription.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ProviderDataSets;
class QLabel;
class QTimer;
class QWidget;
class TMoxIni;

namespace Db {
class ClientDataSet;
class ServerLink;
} // namespace Db

namespace Net {
class ClientSocket;
class ParamList;
} // namespace Net

namespace Sys {
class PasswordStore;
}

// The server address that the login dialog connects to: "SERVER"/"ipaddress" of the settings file,
// "127.0.0.1" when there is no settings file.
extern QString ServerAddress;

// The data module: owns the one connection to the application server for the whole run, the state
// that the login answer, server broadcasts and coded messages keep current, the three timers, the
// settings file and the events through which it passes news to the windows. Its datasets and the
// services for the windows are added in sections below, each implemented in files of its own.
class TdmXBQClient : public QObject
{
    Q_OBJECT

    // Declared first, so that the members of every later section (public ones included) may use
    // the socket in their initialisers and are destroyed before it.
    std::unique_ptr<Sys::PasswordStore> m_passwordStore;
    std::unique_ptr<Net::ClientSocket> m_socket;

public:
    // ---- Events: one optional subscriber each; assigning replaces the previous one. A
    // subscription given a context ends when the context is destroyed (a window passes itself);
    // one without lasts until replaced. A failure that a subscriber raises is logged and
    // swallowed. The events that several windows may follow are also Qt signals (below). ----
    // From the socket.
    using TConnectStatusChangeEvent =
        std::function<void(QObject *sender, bool socketActive, const QString &statusText)>;
    void SetOnConnectStatusChange(TConnectStatusChangeEvent handler,
                                  const QObject *context = nullptr)
    {
        m_onConnectStatusChange.set(std::move(handler), context);
    }
    using TLoginResultEvent =
        std::function<void(QObject *sender, bool verified, const Net::ParamList &params,
                           int loginResult, int userKind)>;
    void SetOnLoginResult(TLoginResultEvent handler, const QObject *context = nullptr)
    {
        m_onLoginResult.set(std::move(handler), context);
    }
    // From the clock and trading-period timers.
    using TMatchTimeEvent = std::function<void(QObject *sender, int position, Rtl::DateTime now,
                                               Rtl::DateTime nextMatchLocal, int maximum)>;
    void SetOnMatchTime(TMatchTimeEvent handler, const QObject *context = nullptr)
    {
        m_onMatchTime.set(std::move(handler), context);
    }
    using TTradePeriodEvent = std::function<void(QObject *sender, int percent, Rtl::DateTime now,
                                                 Rtl::DateTime tradeEnd, int maximum)>;
    void SetOnTradePeriod(TTradePeriodEvent handler, const QObject *context = nullptr)
    {
        m_onTradePeriod.set(std::move(handler), context);
    }
    // From the login answer and the server broadcasts.
    using TServerModeChangeEvent = std::function<void(QObject *sender, quint8 state)>;
    void SetOnServerModeChange(TServerModeChangeEvent handler, const QObject *context = nullptr)
    {
        m_onServerModeChange.set(std::move(handler), context);
    }
    using TNextMatchChangeEvent = std::function<void(QObject *sender, Rtl::DateTime nextMatchLocal,
                                                     Rtl::DateTime nextMatchServer)>;
    void SetOnNextMatchChange(TNextMatchChangeEvent handler, const QObject *context = nullptr)
    {
        m_onNextMatchChange.set(std::move(handler), context);
    }
    // From coded message 2 and the login answer.
    using TLimitStatusEvent = std::function<void(QObject *sender, bool exceeded, double firstAmount,
                                                 double secondAmount)>;
    void SetOnLimitStatus(TLimitStatusEvent handler, const QObject *context = nullptr)
    {
        m_onLimitStatus.set(std::move(handler), context);
    }
    using THelpdeskTextEvent = std::function<void(QObject *sender, const QString &text)>;
    void SetOnHelpdeskText(THelpdeskTextEvent handler, const QObject *context = nullptr)
    {
        m_onHelpdeskText.set(std::move(handler), context);
    }

    // Reads the settings file when it exists; opens no connection. Saved passwords go to the
    // desktop's password store.
    explicit TdmXBQClient(QObject *parent = nullptr);
    // As above with another password store (tests).
    explicit TdmXBQClient(std::unique_ptr<Sys::PasswordStore> passwordStore,
                          QObject *parent = nullptr);
    ~TdmXBQClient() override;

    // ======== Connection, state, timers and settings (unclientdatamodule.cpp) ========

    Net::ClientSocket &AstaClientSocket1() { return *m_socket; }
    TMoxIni &MoxIni() { return *m_moxIni; }
    // Who works in this run: the logged-in user and the selected end buyer.
    TSession &Session() const { return *m_session; }
    // The settings file is in use: it existed at the start and still does. The program writes
    // only into a file the user keeps; it never creates one.
    bool SettingsFileInUse() const;

    // The settings file: beside the executable, named after it with ".ini".
    static QString SettingsFilePath();

    // Connection state (all zero, empty or False until set).
    bool Connected() const { return m_connected; }
    double ClockOffset() const { return m_clockOffset; } // days: local clock minus server clock
    int TradePeriodMinutes() const { return m_tradePeriodMinutes; }
    Rtl::DateTime TradeStart() const { return m_tradeStart; }
    Rtl::DateTime TradeEnd() const { return m_tradeEnd; }
    Rtl::DateTime NextMatch() const { return m_nextMatch; } // server clock
    Rtl::DateTime NextMatchLocal() const { return m_nextMatchLocal; }
    Rtl::DateTime CatalogDate() const { return m_catalogDate; }
    Rtl::DateTime NextCatalogDate() const { return m_nextCatalogDate; }
    quint8 ServerMode() const { return m_serverMode; }
    bool BuyerLimitExceeded() const { return m_buyerLimitExceeded; }
    QString HelpdeskText() const { return m_helpdeskText; }
    int ClientMode() const { return m_clientMode; }

    // Login settings read from the settings file at creation (and set by SaveLoginSettings).
    bool SavedAutoSave() const { return m_savedAutoSave; }
    QString SavedUserName() const { return m_savedUserName; }
    QString SavedPassword() const { return m_savedPassword; }

    quint8 GetServerMode() const { return m_serverMode; }
    bool BuyerLimitOK() const { return !m_buyerLimitExceeded; }

    // Mode 1 announces the application "xbqserver" version "5.4" at login.
    void SetClientMode(int mode);
    // After every successful login: remembers the three values and, when the settings file exists,
    // writes them; the password goes to the password store, never into the file.
    void SaveLoginSettings(bool AutoSave, const QString &UserName, const QString &Password);

    // How the module shows its progress (the common windows' ShowProgress, set at start);
    // without one it shows none.
    using TShowProgress = std::function<void(int Max, int Position, const QString &Text)>;
    void SetShowProgress(TShowProgress handler, const QObject *context = nullptr)
    {
        m_showProgress.set(std::move(handler), context);
    }

    // State setters; each swallows every failure.
    void SetConnected(bool flag);
    void SetCatalogDate(Rtl::DateTime date);
    void SetNextCatalogDate(Rtl::DateTime date);
    void SetServerMode(quint8 state);
    void SetNextMatch(Rtl::DateTime time);
    void SetHelpdeskText(const QString &text);

    // Shows the start-up progress window and creates folder with its parents.
    void LoadEdiFiles(const QString &folder);

    // Handlers of the socket's events and of the timers; public so that tests can feed them.
    void AstaClientSocket1LoginParamsAttempt(bool verified, const Net::ParamList &params);
    void AstaClientSocket1ServerBroadcast(const QString &text);
    void AstaClientSocket1CodedMessage(int number, const QString &text);
    void AstaClientSocket1ConnectStatusChange(bool socketActive, const QString &statusText);
    void ParseLimitMessage(const QString &text);
    void tmrTijdTimer();
    void tmrTijdVerhandelTimer();
    void tmrCheckaliveTimer();

    // The timers, named "tmrTijd", "tmrTijdVerhandel" and "tmrCheckalive".
    QTimer &tmrTijd() { return *m_tmrTijd; }
    QTimer &tmrTijdVerhandel() { return *m_tmrTijdVerhandel; }
    QTimer &tmrCheckalive() { return *m_tmrCheckalive; }

    // The clock that "now" reads; tests replace it to move time.
    void SetClock(std::function<Rtl::DateTime()> clock);

signals:
    // The events above for any number of listeners, fired right after the subscriber's.
    void connectStatusChanged(bool socketActive, const QString &statusText);
    void matchTime(int position, Rtl::DateTime now, Rtl::DateTime nextMatchLocal, int maximum);
    void serverModeChanged(quint8 state);
    void tradePeriod(int percent, Rtl::DateTime now, Rtl::DateTime tradeEnd, int maximum);
    void nextMatchChanged(Rtl::DateTime nextMatchLocal, Rtl::DateTime nextMatchServer);
    void limitStatus(bool exceeded, double firstAmount, double secondAmount);
    void helpdeskTextChanged(const QString &text);
    // The password store did not take the saved password (none runs, or it refused); reason is
    // the store's.
    void passwordNotStored(const QString &reason);

public:
    // ======== Provider datasets ========

    // -- The eleven provider datasets (unclientdatamodule_datasets.cpp), created on first use on
    // the socket; each registers for provider broadcasts when it opens, with its provider filter.
    // Their broadcast and re-read handlers are in place (providerdatasets.cpp).
    Db::ClientDataSet &tblSupplyFilteredKoper();
    Db::ClientDataSet &tblBidsFilteredKoper();
    Db::ClientDataSet &tblTransactionsFilteredKoper();
    Db::ClientDataSet &tblSupplyRequestUser();
    Db::ClientDataSet &tblBiedPercentage();
    Db::ClientDataSet &tblNewsletter();
    Db::ClientDataSet &tblUsers();
    Db::ClientDataSet &tblCultivars();
    Db::ClientDataSet &tblEmballage();
    Db::ClientDataSet &tblSize();
    Db::ClientDataSet &tblSex();
    // The lot query that the start sets as the SQL text of tblSupplyFilteredKoper, and the query
    // that re-reads one lot (the start's re-read and the broadcast handler use it), for the login
    // id of the logged-in user.
    static QString SupplyQuery(int LoginUserID);
    static QString SupplyRowQuery(int LoginUserID);
    // The login id whose remark column a lot re-read after a broadcast carries; the start sets it
    // together with the lot query.
    void SetSupplyLoginUserID(int LoginUserID);

    // ======== Services for the windows ========

    // -- Stored procedures and queries (unclientdatamodule_procedures.cpp). Created on first use
    // on the datasets' connection; a parameter never set goes to the server as null.
    Db::ClientDataSet &adsGetBiedPercentage();
    Db::ClientDataSet &adsCheckBuyerLimiet();
    Db::ClientDataSet &asdGebruikerInfo();
    Db::ClientDataSet &asdGemiddeldePeriodePrijs();
    Db::ClientDataSet &SpOverviewActiveConditions();
    Db::ClientDataSet &SpOverviewActiveQualities();
    Db::ClientDataSet &spGetTransactionListBuyer();
    Db::ClientDataSet &SpOverviewSubNrsByUserID();
    Db::ClientDataSet &spGetCommissionairTotal();
    Db::ClientDataSet &spInsertLog();
    Db::ClientDataSet &spGetAllBaskets();
    Db::ClientDataSet &spGetSupplyImages();
    Db::ClientDataSet &spGetVersionInfo();
    Db::ClientDataSet &spUpdateUserLogin();
    Db::ClientDataSet &spGetLastPriceCultivarSize();
    Db::ClientDataSet &spGetUserBids();
    Db::ClientDataSet &spDeleteSupplyRequest();
    Db::ClientDataSet &spGetBidBySupplyBuyer();
    Db::ClientDataSet &spGetAllSupplyNumberByCommissionairBids();
    Db::ClientDataSet &spGetFilteredCultivars();
    Db::ClientDataSet &spGetBuyerDownloadLocation();
    Db::ClientDataSet &spGetValidSizes();
    // The connection that the procedure datasets (and those of TdmTransactions and TdmBids) use.
    Db::ServerLink *ProcedureLink();

    // -- Services (unclientdatamodule_services.cpp). Each catches every failure itself.
    // The common window style and MaximizeForm are widget code: common/formstyle.h.
    // Applies the dataset's cached changes as one server transaction. True when they are stored
    // (or there was nothing to apply). On a refusal the server's text goes to the local log and
    // the pending changes are cancelled, so the dataset shows what the server holds and later
    // applies are not blocked; false.
    bool ApplyUpdates(Db::ClientDataSet *DataSet);
    // The last ApplyUpdates was refused because another session had changed a row since it was
    // read (Rules::BidChangedMeanwhile, Rules::DemandChangedMeanwhile): the window tells the user
    // and reads its list again.
    bool LastApplyChangedMeanwhile() const { return m_changedMeanwhile; }
    // The server's reason for refusing the last ApplyUpdates, as it wrote it; empty after a
    // stored apply or a failure without one (a lost connection).
    const QString &LastApplyRefusal() const { return m_lastApplyRefusal; }
    void WriteServerLog(int LogType, int Action, int Party, int UserID, int ChangingUserID,
                        const QString &Description);
    // True when the buyer's allowed amount lies above his current amount (both in cents).
    bool CheckBuyerLimit(int BuyerID, qint64 &CurrentAmount, qint64 &AllowedAmount);
    // True when the procedure ran; an empty output reads as 0, the percentage rounded to a whole
    // number with halves to the even neighbour.
    bool GetBiedPercentage(const QString &Crop, const QString &Group, const QString &Cultivar,
                           const QString &Condition, const QString &Size, int &TotalBoxesSupply,
                           int &TotalBoxesBids, int &Percentage, int &TotalBoxesSupplyOriginal,
                           double &BlockAvgPrice, double &BlockLastAvgPrice, double &MaxBidPrice,
                           double &MinBidPrice);
    bool OpenUserInfo(int UserID);
    bool OpenPeriodAveragePrice(Rtl::DateTime StartDate, Rtl::DateTime EndDate);
    void FetchBlobText(Db::ClientDataSet *DataSet, const QString &TableName,
                       const QString &BlobColumn, const QString &KeyColumn, QString &Text);
    // Photo 1, 2 or 3 of a lot into Image, through "temp.jpg" beside the executable; an image
    // the lot lacks leaves Image empty.
    void LoadSupplyPhoto(int SupplyID, int ImageNumber, QLabel *Image, bool CloseAfterwards);
    void UpdateUserLogin(int UserID);

private:
    void DataModuleCreate();
    void readSettingsFile();
    Rtl::DateTime now() const;

    TMoxIni *m_moxIni = nullptr;          // child
    TSession *m_session = nullptr;        // child
    QTimer *m_tmrTijd = nullptr;          // child; every 5000 ms from the login answer
    QTimer *m_tmrTijdVerhandel = nullptr; // child; 60000 ms, then 5000 down to 2000 ms
    QTimer *m_tmrCheckalive = nullptr;    // child; every 5000 ms while connected
    std::function<Rtl::DateTime()> m_clock;

    bool m_connected = false;
    double m_clockOffset = 0.0;
    int m_tradePeriodMinutes = 0;
    Rtl::DateTime m_tradeStart;
    Rtl::DateTime m_tradeEnd;
    Rtl::DateTime m_nextMatch;
    Rtl::DateTime m_nextMatchLocal;
    Rtl::DateTime m_catalogDate;
    Rtl::DateTime m_nextCatalogDate;
    quint8 m_serverMode = 0;
    bool m_buyerLimitExceeded = false;
    QString m_helpdeskText;
    int m_clientMode = 0;
    bool m_savedAutoSave = false;
    QString m_savedUserName;
    QString m_savedPassword;

    // The subscriber first, then the signal's listeners, each failure logged under name.
    template<typename Function, typename Signal, typename... Values>
    void fire(const char *name, const Rtl::Subscription<Function> &event, Signal signal,
              const Values &...values);
    void showProgress(int Max, int Position, const QString &Text);

    Rtl::Subscription<TConnectStatusChangeEvent> m_onConnectStatusChange;
    Rtl::Subscription<TLoginResultEvent> m_onLoginResult;
    Rtl::Subscription<TMatchTimeEvent> m_onMatchTime;
    Rtl::Subscription<TServerModeChangeEvent> m_onServerModeChange;
    Rtl::Subscription<TTradePeriodEvent> m_onTradePeriod;
    Rtl::Subscription<TNextMatchChangeEvent> m_onNextMatchChange;
    Rtl::Subscription<TLimitStatusEvent> m_onLimitStatus;
    Rtl::Subscription<THelpdeskTextEvent> m_onHelpdeskText;
    Rtl::Subscription<TShowProgress> m_showProgress;

    // ======== Provider datasets: members ========

    ProviderDataSets &providerDataSets();
    ProviderDataSets *m_providerDataSets = nullptr; // child, created on first use
    Db::ServerLink *m_dataSetLink = nullptr;        // child, created with it

    // ======== Services for the windows: members ========

    Db::ClientDataSet &procedureDataSet(const QString &name);
    bool applyOrCancel(Db::ClientDataSet *DataSet); // ApplyUpdates without its after-step
    bool m_changedMeanwhile = false;
    QString m_lastApplyRefusal;
    QObject *m_procedureDataSets = nullptr;    // child; holds the procedure datasets
    Db::ServerLink *m_procedureLink = nullptr; // child; created with the procedure datasets
};

// The one data module of the run, created first at start (main() assigns it).
extern TdmXBQClient *dmXBQClient;
