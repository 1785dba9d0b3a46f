/*
 * Holds the transaction overview query and rewrites its SQL for each opening. The constructor
 * gives the query its field list, a base text on the view and the data module's procedure link.
 * OpenOverview builds a where clause from the session and an optional sell date, then closes the
 * query, sets the text and opens it again.
 */
#include "data/unTransactions.h"

#include "data/proceduredatasets.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"

TdmTransactions *dmTransactions = nullptr;

TdmTransactions::TdmTransactions(TdmXBQClient &dataModule, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmTransactions"));
    m_qryTransactionOverview = ProcedureDataSets::query(
        this, QStringLiteral("qryTransactionOverview"),
        "traid:i trasupplyid:i splproducerid:i trabuyerid:i splcultivar:s32 splsex:s32 "
        "spldivision:s32 splsize:s32 traamount:i traprice:f splAuction:b splemballage:s32 "
        "splboxcontent:i embid:i embudb:i splcatalognumber:i splcondition:s32 splselldate:d "
        "sexdescription:s22 dvsdescription:s20 cltdescription:s50 szedescription:s20 trabidid:i "
        "trafromhome:b trastatus:i traBackOffice:i cnddescription:s70 splquality:s64 "
        "locdescription:s32 traRestAmount:i TOTAALBEDRAG:f Kweker:s64 splblind:b "
        "bidcommissionair:i Verkoopprijs:f IsSelect:b");
    m_qryTransactionOverview->setSqlText(
        QStringLiteral("select * from vwTransactions with (nolock) "));
    m_qryTransactionOverview->setLink(dataModule.ProcedureLink());
}

void TdmTransactions::OpenOverview(const TSession &Session, TransactionOwner Owner,
                                   const QDate &SellDate)
{
    QString sql = QStringLiteral("select * from vwTransactions with (nolock) ");
    // A commissionair's overview filters on the bids he placed, with id 0 when no one is logged
    // in; the buyer owner filters on the id the session follows for transactions.
    if (Owner == TransactionOwner::Commissionair) {
        const TUser *user = Session.LoggedInUser();
        sql += QStringLiteral(" where (traamount > 0) and bidcommissionair = ") +
               QString::number(user ? user->UserID() : 0);
    } else {
        sql += QStringLiteral(" where (traamount > 0) and trabuyerid = ") +
               QString::number(Session.FollowedUserID(Follower::Transactions));
    }
    // A valid date adds one datepart condition each for year, month and day, so month 3 and day 5
    // add "month ... = 3" and "day ... = 5"; an invalid date keeps every sell date.
    if (SellDate.isValid())
        sql += QStringLiteral(" and datepart(year , splselldate ) = ") +
               QString::number(SellDate.year()) +
               QStringLiteral(" and datepart(month , splselldate ) = ") +
               QString::number(SellDate.month()) +
               QStringLiteral(" and datepart(day , splselldate ) = ") +
               QString::number(SellDate.day());
    // Closed first so that the new text replaces the old one before the open runs it.
    m_qryTransactionOverview->close();
    m_qryTransactionOverview->setSqlText(sql);
    m_qryTransactionOverview->open();
}
