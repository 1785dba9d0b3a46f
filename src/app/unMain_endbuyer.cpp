/*
 * The end-buyer command arrives through acEindGebruikerExecute, which lets only a commissionair
 * reach the dialog and then hands the chosen id to SetEindGebruiker between two progress calls.
 * SetEindGebruiker finds that id in the data module's sub-number list, builds a TUser from the
 * found row, selects it in the session, writes it to the settings on a lasting choice, then
 * refreshes the user line and reloads the follower data. RestoreEndBuyer takes the same last two
 * steps from a saved session state. Both turn a std::exception into a warning instead of letting
 * it escape.
 */
#include "app/unMain.h"

#include "app/unEindGebruikers.h"
#include "app/warnonfailure.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"
#include "platform/ui/elidedlabel.h"

#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

// The choice of the end buyer a commissionair works for: the command that runs the dialog and the
// switch of the selected end buyer with the data that follows him.

namespace {

const QString LoadingText = QStringLiteral("KOPER WORDT INGELADEN");
const QString EndBuyerKey = QStringLiteral("eindgebruiker");

// Writes the id under the section "Koper". Without a settings file in use it returns at once, so a
// lasting choice then lasts only for this run.
void rememberEndBuyer(int EndBuyerID)
{
    if (!dmXBQClient->SettingsFileInUse())
        return;
    TMoxIni &ini = dmXBQClient->MoxIni();
    ini.SetSection(QStringLiteral("Koper"));
    ini.WriteInteger(EndBuyerKey, EndBuyerID);
}

} // namespace

void TfrmMain::prepareEndBuyerCommand()
{
    // The action and the header button both end in this handler with the default lasting choice;
    // the button triggers the action rather than the handler. The user line's clicks come in
    // through the event filter installed below.
    connect(acEindgebruiker, &QAction::triggered, this, [this] { acEindGebruikerExecute(); });
    connect(btnEndUser, &QToolButton::clicked, acEindgebruiker, &QAction::trigger);
    lblUser->installEventFilter(this);
}

void TfrmMain::acEindGebruikerExecute(EndBuyerChoice Choice)
{
    RunQuiet([&] {
        if (!dmXBQClient->Session().IsCommissionair()) {
            ShowWarningMessage(
                QStringLiteral("Deze functie is niet beschikbaar voor de aangemelde gebruiker"),
                false);
            return;
        }
        // An empty result leaves the selected end buyer as it was, and no progress is shown.
        const std::optional<int> chosen = ShowEindGebruikers();
        if (!chosen)
            return;
        // Progress goes from 0 of 1 to 1 of 1 around the switch. SetEindGebruiker catches
        // std::exception itself, so for those failures the closing call is still reached.
        ShowProgress(1, 0, LoadingText);
        SetEindGebruiker(*chosen, Choice);
        ShowProgress(1, 1, LoadingText);
    });
}

std::optional<int> TfrmMain::ShowEndBuyerList()
{
    return ShowEindGebruikers();
}

void TfrmMain::SetEindGebruiker(int EndBuyerID, EndBuyerChoice Choice)
{
    try {
        TSession &session = dmXBQClient->Session();
        if (!session.LoggedInUser())
            return;
        Db::ClientDataSet &list = dmXBQClient->SpOverviewSubNrsByUserID();
        // LocateKey moves the list to the row with this id, and the fields below read that current
        // row. An id not in the list returns before the session is touched.
        if (!LocateKey(&list, QStringLiteral("snrenduserid"), EndBuyerID))
            return;
        TUser endBuyer;
        endBuyer.SetUserID(int(list.fieldByName(u"snrenduserid").asInteger()));
        endBuyer.SetUserName(list.fieldByName(u"usrname").asString());
        endBuyer.SetUserInitials(list.fieldByName(u"usrinitials").asString());
        session.SelectEndBuyer(endBuyer);
        // A settings file that cannot be written must not leave the data of the previous end
        // buyer under the new one's name: the warning shows and the switch goes on.
        if (Choice == EndBuyerChoice::Lasting)
            WarnOnFailure([&] { rememberEndBuyer(endBuyer.UserID()); });
        ShowUserCaption();
        reloadFollowers();
    } catch (const std::exception &e) {
        ShowWarningMessage(QString::fromUtf8(e.what()), false);
    }
}

void TfrmMain::RestoreEndBuyer(const TSession::EndBuyerState &State)
{
    try {
        TSession &session = dmXBQClient->Session();
        if (!session.LoggedInUser())
            return;
        // Unlike SetEindGebruiker, nothing is looked up in the list and nothing is written to the
        // settings file.
        session.RestoreEndBuyer(State);
        ShowUserCaption();
        reloadFollowers();
    } catch (const std::exception &e) {
        ShowWarningMessage(QString::fromUtf8(e.what()), false);
    }
}

void TfrmMain::reloadFollowers()
{
    const TSession &session = dmXBQClient->Session();
    // Each reload has its own WarnOnFailure, so a failing bids reload still lets the demands and
    // the transactions reload.
    for (const Follower which : {Follower::Bids, Follower::Demands, Follower::Transactions})
        WarnOnFailure([&] { session.Reload(which); });
}
