#include "app/unMain.h"

#include "app/unEindGebruikers.h"
#include "app/warnonfailure.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/unDataSetRoutines.h"
#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/action.h"

#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

// The choice of the end buyer a commissionair works for: the command that runs the dialog and the
// switch of the selected end buyer with the data that follows him.

namespace {

const QString LoadingText = QStringLiteral("KOPER WORDT INGELADEN");
const QString EndBuyerKey = QStringLiteral("eindgebruiker");

// The settings file is written only where the user keeps one; the program never creates it.
void rememberEndBuyer(int EndBuyerID)
{
    TMoxIni &ini = dmXBQClient->MoxIni();
    if (ini.FileName().isEmpty() || !QFileInfo::exists(ini.FileName()))
        return;
    ini.SetSection(QStringLiteral("Koper"));
    ini.WriteInteger(EndBuyerKey, EndBuyerID);
}

} // namespace

void TfrmMain::prepareEndBuyerCommand()
{
    connect(acEindgebruiker, &QAction::triggered, this, [this] { acEindGebruikerExecute(); });
    connect(btnEndUser, &QToolButton::clicked, acEindgebruiker, &QAction::trigger);
    lblUser->installEventFilter(this);
}

void TfrmMain::acEindGebruikerExecute(EndBuyerChoice Choice)
{
    try {
        if (!m_loggedInUser || !IsCommissionair(*m_loggedInUser)) {
            ShowWarningMessage(
                QStringLiteral("Deze functie is niet beschikbaar voor de aangemelde gebruiker"),
                false);
            return;
        }
        if (!ShowEindGebruikers())
            return;
        const int chosen =
            int(dmXBQClient->SpOverviewSubNrsByUserID().fieldByName(u"snrenduserid").asInteger());
        ShowProgress(1, 0, LoadingText);
        SetEindGebruiker(chosen, Choice);
        ShowProgress(1, 1, LoadingText);
    } catch (...) {
    }
}

void TfrmMain::SetEindGebruiker(int EndBuyerID, EndBuyerChoice Choice)
{
    try {
        if (!m_loggedInUser)
            return;
        Db::ClientDataSet &list = dmXBQClient->SpOverviewSubNrsByUserID();
        if (!LocateKey(&list, QStringLiteral("snrenduserid"), EndBuyerID))
            return;
        const int id = int(list.fieldByName(u"snrenduserid").asInteger());
        m_selectedEndBuyer->SetUserID(id);
        m_selectedEndBuyer->SetUserName(list.fieldByName(u"usrname").asString());
        m_selectedEndBuyer->SetUserInitials(list.fieldByName(u"usrinitials").asString());
        m_endBuyerChosen = true;
        // A settings file that cannot be written must not leave the data of the previous end
        // buyer under the new one's name: the warning shows and the switch goes on.
        if (Choice == EndBuyerChoice::Lasting)
            WarnOnFailure([&] { rememberEndBuyer(id); });
        ShowUserCaption();

        TdmXBQClient &dm = *dmXBQClient;
        const int commissionair = m_loggedInUser->UserID();
        WarnOnFailure([&] {
            OpenForUser(dm.tblBidsFilteredKoper(), QStringLiteral(" bidcommissionair="),
                        commissionair);
        });
        WarnOnFailure(
            [&] { OpenForUser(dm.tblSupplyRequestUser(), QStringLiteral("srquserid="), id); });
        WarnOnFailure([&] {
            OpenForUser(dm.tblTransactionsFilteredKoper(), QStringLiteral("trabuyerid="), id);
        });
    } catch (const std::exception &e) {
        ShowWarningMessage(QString::fromUtf8(e.what()), false);
    } catch (...) {
    }
}
