/*
 * buildMenu creates the seven function-key actions and the F8 action, then fills every slot of
 * both pages from one table and stores each button's slot in its "tag" property. MenuButtons reads
 * a page's buttons back, sorted by that slot. ArrangeMenuButtons places them by slot,
 * ApplyUserRights enables them, and TabSheet1MouseMove resets their rings. Each acFnExecute acts
 * only when enabledOnPage finds its button's page shown in pcKoper and the button enabled, so a
 * key pressed for the other page does nothing. ApplyUserRights reads the named button fields, so
 * it needs buildMenu to have run.
 */
#include "app/unMain.h"

#include "app/unsentbids.h"
#include "bidding/unBidsInvalid.h"
#include "bidding/unViewBids.h"
#include "bidding/unViewSupply.h"
#include "common/palette.h"
#include "common/unMoxMenuButton.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "overviews/unDagStaatAankoop.h"
#include "overviews/unDateSelections.h"
#include "overviews/unNewsbrief.h"
#include "overviews/unPeriodePrijsPerSoort.h"
#include "overviews/unViewTransactions.h"
#include "overviews/unViewVraag.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/panel.h"

#include <QLabel>
#include <QStackedWidget>

#include <algorithm>

// The main window's menu: two pages of twelve buttons each, in two columns of six; every button
// runs the command of its function key, and each command acts by the page shown.

namespace {

constexpr int ButtonWidth = 353;  // pixels
constexpr int ButtonHeight = 49;  // pixels
constexpr int ButtonSpacing = 20; // pixels between the columns and between the rows
constexpr int SlotsPerColumn = 6;
// The two UserType values that enable the buyer buttons in ApplyUserRights.
constexpr int KindBuyer = 4;
constexpr int KindAuctioneer = 6;

int slotOf(const TMoxMenuButton *button)
{
    // A button without the property reads as slot 0, because toInt of an invalid QVariant gives 0.
    return button->property("tag").toInt();
}

} // namespace

void TfrmMain::buildMenu()
{
    struct Command
    {
        // Pointers to members let one table fill the action fields and name their handlers.
        Action *TfrmMain::*action;
        const char *caption;
        QList<QKeySequence> keys;
        void (TfrmMain::*execute)();
    };
    const Command commands[] = {
        {&TfrmMain::acF1, "F1", {Qt::Key_F1}, &TfrmMain::acF1Execute},
        {&TfrmMain::acF2, "F2", {Qt::Key_F2}, &TfrmMain::acF2Execute},
        {&TfrmMain::acF3, "F3", {Qt::Key_F3}, &TfrmMain::acF3Execute},
        {&TfrmMain::acF4, "F4", {Qt::Key_F4}, &TfrmMain::acF4Execute},
        {&TfrmMain::acF5, "F5", {Qt::Key_F5}, &TfrmMain::acF5Execute},
        {&TfrmMain::acF6, "F6", {Qt::Key_F6}, &TfrmMain::acF6Execute},
        {&TfrmMain::acF12, "F12", {Qt::Key_F12, Qt::Key_Escape}, &TfrmMain::acF12Execute},
    };
    for (const Command &c : commands) {
        // The new action is stored in the field the table names. The button table below reads
        // these fields, so this loop must run before the buttons are made.
        this->*c.action = ActionList1->addAction(QString::fromLatin1(c.caption), c.keys);
        connect(this->*c.action, &QAction::triggered, this, QuietHandler(this, c.execute));
    }
    // Only created here; its triggered handler is connected in prepareEndBuyerCommand.
    acEindgebruiker = ActionList1->addAction(QStringLiteral("KIES EINDGEBRUIKER"), {Qt::Key_F8});

    // The buttons by page and slot; a slot left out stays empty. Each runs its function key's
    // command, which acts by the page shown.
    struct Button
    {
        Panel *TfrmMain::*page;
        int slot;
        TMoxMenuButton *TfrmMain::*button; // nullptr: a button without a name of its own
        const char *shortCut;
        const char *title;
        Action *TfrmMain::*command;
    };
    const Button buttons[] = {
        {&TfrmMain::TabSheet1, 1, &TfrmMain::mnbViewSupply, "F1", "CATALOGUS", &TfrmMain::acF1},
        {&TfrmMain::TabSheet1, 2, &TfrmMain::mnbBiedingenOverzicht, "F2", "BIEDINGEN OVERZICHT",
         &TfrmMain::acF2},
        {&TfrmMain::TabSheet1, 3, &TfrmMain::mnbDagOverzichten, "F3", "DAGOVERZICHTEN RAADPLEGEN",
         &TfrmMain::acF3},
        {&TfrmMain::TabSheet1, 4, &TfrmMain::mnbAankoop, "F4", "DAGSTAAT AANKOOP", &TfrmMain::acF4},
        {&TfrmMain::TabSheet1, 5, &TfrmMain::mnbToonNieuwsbrief, "F5", "TOON NIEUWSBRIEF",
         &TfrmMain::acF5},
        {&TfrmMain::TabSheet1, 6, &TfrmMain::mnbGevraagd, "F6", "GEVRAAGD", &TfrmMain::acF6},
        {&TfrmMain::TabSheet1, 8, &TfrmMain::mnbEindKoper, "F8", "SELECTEER EINDKOPER",
         &TfrmMain::acEindgebruiker},
        {&TfrmMain::TabSheet1, 12, &TfrmMain::mnbAfsluiten, "F12", "AFSLUITEN", &TfrmMain::acF12},
        {&TfrmMain::TabSheet2, 1, &TfrmMain::mnbTransactieOverzicht, "F1", "TRANSACTIE OVERZICHT",
         &TfrmMain::acF1},
        {&TfrmMain::TabSheet2, 2, &TfrmMain::mnbOpenstaandeVraag, "F2", "OPENSTAANDE VRAAG",
         &TfrmMain::acF2},
        {&TfrmMain::TabSheet2, 3, &TfrmMain::mnbDagPrijsPerSoort, "F3",
         "BIEDINGEN TOTAAL OVERZICHT", &TfrmMain::acF3},
        {&TfrmMain::TabSheet2, 4, &TfrmMain::mnbPeriodePrijsPerSoort, "F4",
         "PERIODEPRIJS PER SOORT", &TfrmMain::acF4},
        {&TfrmMain::TabSheet2, 5, nullptr, "", "", &TfrmMain::acF5},
        {&TfrmMain::TabSheet2, 12, &TfrmMain::mnbTerug, "F12", "TERUG", &TfrmMain::acF12},
    };
    for (Panel *page : {TabSheet1, TabSheet2}) {
        // Each page gets all twelve slots. A slot missing from the table becomes a blank button
        // with no command; on the first page these are slots 7, 9, 10 and 11.
        for (int slot = 1; slot <= 2 * SlotsPerColumn; ++slot) {
            const auto found =
                std::find_if(std::begin(buttons), std::end(buttons), [&](const Button &b) {
                    // This compares the field's current value, so both pages must exist before
                    // buildMenu runs.
                    return this->*b.page == page && b.slot == slot;
                });
            if (found == std::end(buttons)) {
                addMenuButton(page, slot, QString(), QString(), nullptr);
                continue;
            }
            TMoxMenuButton *button =
                addMenuButton(page, slot, QString::fromLatin1(found->shortCut),
                              QString::fromLatin1(found->title), this->*found->command);
            // The second page's slot 5 gets the F5 action but an empty title, so addMenuButton
            // leaves it disabled and no field points to it.
            if (found->button)
                this->*found->button = button;
        }
        // The handler clears rings on the page currently shown, not on the page that sent the
        // move.
        connect(page, &Panel::mouseMove, this, QuietHandler(this, &TfrmMain::TabSheet1MouseMove));
    }
}

TMoxMenuButton *TfrmMain::addMenuButton(Panel *Page, int Slot, const QString &ShortCut,
                                        const QString &Title, Action *Command)
{
    auto *button = new TMoxMenuButton(Page);
    // slotOf reads this property back for the ordering and the placement.
    button->setProperty("tag", Slot);
    button->setFont(Palette::arial(13, true));
    button->resize(ButtonWidth, ButtonHeight);
    button->SetCaptionShortCut(ShortCut);
    button->SetCaptionTitle(Title);
    if (Command)
        button->SetActionMenuButton(Command);
    // The empty slots are never available; every other button is until the rights are applied.
    button->SetEnabledForUser(!Title.isEmpty());
    return button;
}

QList<TMoxMenuButton *> TfrmMain::MenuButtons(const QWidget *Page) const
{
    // Only direct children count, and a null page gives an empty list.
    QList<TMoxMenuButton *> buttons =
        Page ? Page->findChildren<TMoxMenuButton *>(QString(), Qt::FindDirectChildrenOnly)
             : QList<TMoxMenuButton *>();
    // Slots are unique within a page, so the order is fixed even though std::sort is not stable.
    std::sort(buttons.begin(), buttons.end(), [](const TMoxMenuButton *a, const TMoxMenuButton *b) {
        return slotOf(a) < slotOf(b);
    });
    return buttons;
}

void TfrmMain::ApplyUserRights()
{
    RunQuiet([&] {
        const TUser *user = dmXBQClient->Session().LoggedInUser();
        if (!user)
            return;
        const int kind = user->UserType();
        const int level = user->UserLevel();
        const bool buyerKind = kind == KindBuyer || kind == KindAuctioneer;
        mnbViewSupply->SetEnabledForUser(buyerKind);
        mnbDagOverzichten->SetEnabledForUser(buyerKind);
        mnbGevraagd->SetEnabledForUser(buyerKind);
        // A buyer kind at level 0 gets the catalogue and the day overviews, but not the bids or
        // transaction overviews.
        mnbBiedingenOverzicht->SetEnabledForUser(buyerKind && level > 0);
        mnbTransactieOverzicht->SetEnabledForUser(buyerKind && level > 0);
        // This depends on the level alone, whatever the kind.
        mnbEindKoper->SetEnabledForUser(level == 2 || level == 4);
        // This can only switch buttons off, so blank slots stay disabled. Named buttons not set
        // above keep the enabled state addMenuButton gave them.
        for (const QWidget *page : QList<const QWidget *>{TabSheet1, TabSheet2}) {
            for (TMoxMenuButton *button : MenuButtons(page))
                button->SetEnabledForUser(button->EnabledForUser() &&
                                          !button->CaptionTitle().isEmpty());
        }
    });
}

void TfrmMain::ArrangeMenuButtons()
{
    RunQuiet([&] {
        // For example, at width 1000 half is 500. Left-column buttons start at 500 - 10 - 353 =
        // 137 and right-column ones at 510. Slot 8 is row 2, at y = 2 * (49 + 20) + 20 = 158, and
        // slot 1 is at y = 89.
        const int half = width() / 2;
        for (const QWidget *page : QList<const QWidget *>{TabSheet1, TabSheet2}) {
            for (TMoxMenuButton *button : MenuButtons(page)) {
                const int slot = slotOf(button);
                const int row = slot <= SlotsPerColumn ? slot : slot - SlotsPerColumn;
                const int left = slot <= SlotsPerColumn ? half - ButtonSpacing / 2 - button->width()
                                                        : half + ButtonSpacing / 2;
                button->move(left, row * (button->height() + ButtonSpacing) + ButtonSpacing);
            }
        }
    });
}

bool TfrmMain::enabledOnPage(const QWidget *Page, const TMoxMenuButton *Button) const
{
    // A null button counts as disabled, so a missing named button never runs its command.
    return pcKoper->currentWidget() == Page && Button && Button->EnabledForUser();
}

void TfrmMain::acF1Execute()
{
    if (enabledOnPage(TabSheet1, mnbViewSupply)) {
        OpenViewSupply();
        UpdateUnsentBidsLabel();
    } else if (enabledOnPage(TabSheet2, mnbTransactieOverzicht)) {
        ShowTransactions();
    }
}

void TfrmMain::acF2Execute()
{
    if (enabledOnPage(TabSheet1, mnbBiedingenOverzicht)) {
        OpenViewBids(-1);
        UpdateUnsentBidsLabel();
    } else if (enabledOnPage(TabSheet2, mnbOpenstaandeVraag)) {
        OpenViewVraag(false);
    }
}

void TfrmMain::acF3Execute()
{
    if (enabledOnPage(TabSheet1, mnbDagOverzichten)) {
        // F3 on the main page switches to the day-overview page, and the title follows. F12 on
        // that page switches back.
        pcKoper->setCurrentWidget(TabSheet2);
        UpdateMenuTitle();
    } else if (enabledOnPage(TabSheet2, mnbDagPrijsPerSoort)) {
        ShowInvalidBids();
    }
}

void TfrmMain::acF4Execute()
{
    if (enabledOnPage(TabSheet1, mnbAankoop)) {
        Rtl::DateTime start;
        Rtl::DateTime end;
        const TUser *user = dmXBQClient->Session().LoggedInUser();
        // The period dialog runs first. Without a logged-in user no report opens, even after a
        // period is chosen.
        if (SelectPeriod(start, end) && user)
            ShowDagStaatAankoop(user->UserID(), start, end);
    } else if (enabledOnPage(TabSheet2, mnbPeriodePrijsPerSoort)) {
        ShowPeriodePrijsPerSoort();
    }
}

void TfrmMain::acF5Execute()
{
    if (enabledOnPage(TabSheet1, mnbToonNieuwsbrief))
        ShowNewsletter(true);
}

void TfrmMain::acF6Execute()
{
    if (enabledOnPage(TabSheet1, mnbGevraagd))
        OpenViewVraag(false);
}

void TfrmMain::OpenDemandEntry()
{
    OpenViewVraag(true);
}

void TfrmMain::acF12Execute()
{
    if (enabledOnPage(TabSheet1, mnbAfsluiten)) {
        close();
    } else if (enabledOnPage(TabSheet2, mnbTerug)) {
        pcKoper->setCurrentWidget(TabSheet1);
        UpdateMenuTitle();
    }
}

bool TfrmMain::FetchActiveNewsletter(QString &Text)
{
    Db::ClientDataSet &newsletters = dmXBQClient->tblNewsletter();
    // LocateKey puts the dataset on an active newsletter, and the blob fetch reads that row's
    // message. With none active, Text is left untouched.
    if (!LocateKey(&newsletters, QStringLiteral("nwlActive"), true))
        return false;
    dmXBQClient->FetchBlobText(&newsletters, QStringLiteral("TBLNEWSLETTER"),
                               QStringLiteral("nwlmessage"), QStringLiteral("nwlid"), Text);
    return true;
}

void TfrmMain::ShowNewsletter(bool Explicit)
{
    // Exceptions go to the log under this label. Only an explicit request reports that there is no
    // newsletter.
    RunLogged(QStringLiteral("LoadNewsletter Exception"), [&] {
        QString text;
        if (FetchActiveNewsletter(text))
            ShowNewsletterForm(text);
        else if (Explicit)
            ShowWarningMessage(QStringLiteral("Er is geen nieuwsbrief beschikbaar"), false);
    });
}

void TfrmMain::TabSheet1MouseMove()
{
    // Only the page shown is reset; buttons already at the deselect colour are left alone.
    for (TMoxMenuButton *button : MenuButtons(pcKoper->currentWidget())) {
        if (button->ringColor() != button->BorderDeselectColor())
            button->setRingColor(button->BorderDeselectColor());
    }
}

void TfrmMain::UpdateUnsentBidsLabel()
{
    // Each call sets the label's visibility from HasUnsentBids, both after the catalogue or bids
    // overview opens and wherever else it is called.
    RunQuiet([&] { lblBiedingenNietActief->setVisible(HasUnsentBids()); });
}
