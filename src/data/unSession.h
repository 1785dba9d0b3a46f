#pragma once

#include "data/unUser.h"

#include <QObject>

#include <memory>

namespace Db {
class ClientDataSet;
}

class TdmXBQClient;

// The datasets that follow a user: the bids follow the buyer who bids (a commissionair himself),
// the demands and transactions the buyer they belong to (a commissionair's selected end buyer).
enum class Follower { Bids, Demands, Transactions };

// Who works in this run: the user who logged in and, for a commissionair, the end buyer he works
// for. Owned by the data module for the whole run; the main window fills it, the working windows
// read it. The selected end buyer is never absent: id 0 and empty texts until one is chosen.
class TSession : public QObject
{
    Q_OBJECT

public:
    // What a temporary choice returns to: the end buyer and whether one was chosen at all.
    struct EndBuyerState
    {
        TUser EndBuyer;
        bool Chosen = false;
    };

    explicit TSession(TdmXBQClient &DataModule, QObject *parent = nullptr);
    ~TSession() override;

    // The user who logged in: absent before the login and after the main window closed.
    TUser *LoggedInUser() const { return m_loggedInUser.get(); }
    void SetLoggedInUser(std::unique_ptr<TUser> User);
    void ClearLoggedInUser();
    // The logged-in user is a commissionair (level 2; 4 too, which the login never leaves).
    bool IsCommissionair() const;

    const TUser &SelectedEndBuyer() const { return m_endBuyer; }
    bool EndBuyerChosen() const { return m_endBuyerChosen; }
    // Makes EndBuyer the selected end buyer (id, name and initials) and marks one as chosen.
    void SelectEndBuyer(const TUser &EndBuyer);
    EndBuyerState SaveEndBuyer() const { return {m_endBuyer, m_endBuyerChosen}; }
    void RestoreEndBuyer(const EndBuyerState &State);
    // Back to no end buyer, as at the start of the run.
    void ResetEndBuyer() { RestoreEndBuyer({}); }

    // The id that a dataset follows now: the bids the logged-in user, the demands and the
    // transactions the selected end buyer when one is chosen, else the logged-in user too.
    // 0 before the login.
    int FollowedUserID(Follower Which) const;
    // Points the dataset at UserID: its parameter "userid" and its provider-broadcast filter.
    void PointAt(Follower Which, int UserID) const;
    // Points the dataset at whom it follows now and reads it again; a failing server query
    // passes to the caller, who decides how loudly it fails.
    void Reload(Follower Which) const;

    Db::ClientDataSet &DataSet(Follower Which) const;

signals:
    // The selected end buyer or whether one is chosen changed.
    void endBuyerChanged();

private:
    TdmXBQClient &m_dataModule;
    std::unique_ptr<TUser> m_loggedInUser;
    TUser m_endBuyer;
    bool m_endBuyerChosen = false;
};
