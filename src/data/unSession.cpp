/*
 * Tracks whom the client works for and points the three user-following datasets at that user.
 * FollowedUserID decides the id, DataSet picks the data module's dataset, PointAt sets that
 * dataset's parameter and provider filter, and Reload closes, points and opens in that order.
 */
#include "data/unSession.h"

#include "data/unConstants.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/paramlist.h"

namespace {

// The provider-broadcast filter of each follower, before the user id.
QString filterPrefix(Follower Which)
{
    // The decimal id is appended to each prefix, as "trabuyerid=17".
    switch (Which) {
    case Follower::Bids:
        return QStringLiteral(" bidcommissionair=");
    case Follower::Demands:
        return QStringLiteral("srquserid=");
    case Follower::Transactions:
        return QStringLiteral("trabuyerid=");
    }
    return {};
}

} // namespace

TSession::TSession(TdmXBQClient &DataModule, QObject *parent)
    : QObject(parent)
    , m_dataModule(DataModule)
{}

TSession::~TSession() = default;

void TSession::SetLoggedInUser(std::unique_ptr<TUser> User)
{
    m_loggedInUser = std::move(User);
}

void TSession::ClearLoggedInUser()
{
    m_loggedInUser.reset();
}

bool TSession::IsCommissionair() const
{
    return m_loggedInUser &&
           (m_loggedInUser->UserLevel() == LevelCommissionair || m_loggedInUser->UserLevel() == 4);
}

// Copies only id, name and initials; the stored end buyer's other fields keep what they held.
void TSession::SelectEndBuyer(const TUser &EndBuyer)
{
    m_endBuyer.SetUserID(EndBuyer.UserID());
    m_endBuyer.SetUserName(EndBuyer.UserName());
    m_endBuyer.SetUserInitials(EndBuyer.UserInitials());
    m_endBuyerChosen = true;
    emit endBuyerChanged();
}

void TSession::RestoreEndBuyer(const EndBuyerState &State)
{
    m_endBuyer = State.EndBuyer;
    m_endBuyerChosen = State.Chosen;
    emit endBuyerChanged();
}

// With logged-in user 5 and chosen end buyer 17, Bids gives 5, while Demands and Transactions give
// 17.
int TSession::FollowedUserID(Follower Which) const
{
    if (Which != Follower::Bids && m_endBuyerChosen)
        return m_endBuyer.UserID();
    return m_loggedInUser ? m_loggedInUser->UserID() : 0;
}

Db::ClientDataSet &TSession::DataSet(Follower Which) const
{
    switch (Which) {
    case Follower::Bids:
        return m_dataModule.tblBidsFilteredKoper();
    case Follower::Demands:
        return m_dataModule.tblSupplyRequestUser();
    case Follower::Transactions:
        // Transactions falls through to the return below, as does any value outside the three.
        break;
    }
    return m_dataModule.tblTransactionsFilteredKoper();
}

void TSession::PointAt(Follower Which, int UserID) const
{
    Db::ClientDataSet &dataSet = DataSet(Which);
    dataSet.params().paramByName(u"userid").setInteger(UserID);
    dataSet.setProviderFilter(filterPrefix(Which) + QString::number(UserID));
}

void TSession::Reload(Follower Which) const
{
    // Closed before PointAt so that the open reads with the new parameter and filter.
    Db::ClientDataSet &dataSet = DataSet(Which);
    dataSet.close();
    PointAt(Which, FollowedUserID(Which));
    dataSet.open();
}
