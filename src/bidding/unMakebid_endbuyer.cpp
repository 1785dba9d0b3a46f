/*
 * Switches the session's end buyer. acEindGebruikersExecute makes a lasting choice and drops any
 * saved original. acTempEndUserExecute either restores the saved original or saves the session's
 * end-buyer state before making a temporary choice. m_tempEndBuyerActive, m_originalEndBuyer and
 * m_originalEndBuyerID hold that state between calls. Each successful path ends by refreshing the
 * user line, the grid and the delivery address.
 */
#include "bidding/unMakebid.h"

#include "common/mainwindowlink.h"
#include "common/palette.h"
#include "common/unProgress.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/ui/action.h"
#include "platform/ui/elidedlabel.h"

#include <QLabel>

// The end buyer of the bids: F8 chooses a lasting one, F11 one for the next bid only, after which
// the previous state comes back exactly, "no end buyer" included.

namespace {

// Shown at step 0 and again at step 1 of 1 around the restore.
const QString RestoringText = QStringLiteral("KOPER WORDT HERSTELD");

} // namespace

void TfrmMakeBid::acEindGebruikersExecute()
{
    if (!ChooseEndBuyer(EndBuyerChoice::Lasting))
        return;
    // The new choice is a lasting one, whatever was temporary before it.
    SetTempBuyerActive(false);
    m_originalEndBuyer.reset();
    m_originalEndBuyerID = 0;
    showUserLineInCapitals();
    reattachGrid();
    FillDeliveryAddress();
}

void TfrmMakeBid::acTempEndUserExecute()
{
    if (m_tempEndBuyerActive) {
        RestoreOriginalBuyer();
        return;
    }
    const TSession &session = dmXBQClient->Session();
    // Both the ID and the full state are taken before ChooseEndBuyer changes them. The state is
    // kept only if the choice goes through, so a cancelled choice leaves nothing to restore.
    m_originalEndBuyerID = session.SelectedEndBuyer().UserID();
    const TSession::EndBuyerState before = session.SaveEndBuyer();
    if (!ChooseEndBuyer(EndBuyerChoice::Temporary))
        return;
    m_originalEndBuyer = before;
    SetTempBuyerActive(true);
    showUserLineInCapitals();
    reattachGrid();
    FillDeliveryAddress();
}

void TfrmMakeBid::SetTempBuyerActive(bool Active)
{
    m_tempEndBuyerActive = Active;
    lblUser->setAutoFillBackground(true);
    QPalette colours = lblUser->palette();
    colours.setColor(QPalette::Window,
                     Palette::color(Active ? Palette::TemporaryUserLine : Palette::White));
    lblUser->setPalette(colours);
    acTempEndUser->setText(Active ? QStringLiteral("F11 : HERSTEL ORIGINELE KOPER")
                                  : QStringLiteral("F11 : SELECTEER TIJDELIJKE EINDKOPER"));
}

void TfrmMakeBid::RestoreOriginalBuyer()
{
    SetTempBuyerActive(false);
    if (!m_originalEndBuyer)
        return;
    // std::exchange empties m_originalEndBuyer before the restore, so a second call returns at the
    // check above.
    const TSession::EndBuyerState state = *std::exchange(m_originalEndBuyer, std::nullopt);
    ShowProgress(1, 0, RestoringText);
    RunQuiet([&] {
        // Without a MainWindowLink instance nothing is restored, but the user line, grid and
        // address are still refreshed.
        if (MainWindowLink *main = MainWindowLink::Instance())
            main->RestoreEndBuyer(state);
        showUserLineInCapitals();
        reattachGrid();
        FillDeliveryAddress();
    });
    ShowProgress(1, 1, RestoringText);
}
