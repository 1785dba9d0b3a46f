/*
 * Builds the header's user line from the session's logged-in user, the commissionair's selected
 * end buyer and the subscriber level, then turns a to z into capitals.
 */
#include "common/userline.h"

#include "data/unConstants.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "platform/rtl/text.h"

QString UserLineText(const TSession &Session)
{
    QString caption = QStringLiteral("GEBRUIKER : ");
    if (const TUser *user = Session.LoggedInUser()) {
        // A label here shows its text as it is, so an "&" needs no doubling to show once.
        caption += Rtl::trimControls(user->UserInitials() + QLatin1Char(' ') + user->UserName());
        // The end buyer's initials follow his name only when he has any, so no dangling ", " is
        // shown.
        if (Session.IsCommissionair()) {
            const TUser &endBuyer = Session.SelectedEndBuyer();
            caption += QStringLiteral(" - COMMISSIONAIR, GESELECTEERDE EINDKOPER = ") +
                       endBuyer.UserName();
            if (!endBuyer.UserInitials().isEmpty())
                caption += QStringLiteral(", ") + endBuyer.UserInitials();
        }
        if (user->UserLevel() == LevelSubscriber)
            caption += QStringLiteral(" - ABONNEE");
    }
    // The fixed Dutch parts are capitalised too, along with the names.
    return Rtl::upperCaseAscii(caption);
}
