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
constexpr int KindBuyer = 4;
constexpr int KindAuctioneer = 6;

int slotOf(const TMoxMenuButton *button)
{
    return button->property("tag").toInt();
}

} // namespace

void TfrmMain::buildMenu()
{
    acF1 = ActionList1->addAction(QStringLiteral("F1"), {Qt::Key_F1});
    acF2 = ActionList1->addAction(QStringLiteral("F2"), {Qt::Key_F2});
    acF3 = ActionList1->addAction(QStringLiteral("F3"), {Qt::Key_F3});
    acF4 = ActionList1->addAction(QStringLiteral("F4"), {Qt::Key_F4});
    acF5 = ActionList1->addAction(QStringLiteral("F5"), {Qt::Key_F5});
    acF6 = ActionList1->addAction(QStringLiteral("F6"), {Qt::Key_F6});
    acF12 = ActionList1->addAction(QStringLiteral("F12"), {Qt::Key_F12, Qt::Key_Escape});
    acEindgebruiker = ActionList1->addAction(QStringLiteral("KIES EINDGEBRUIKER"), {Qt::Key_F8});
    connect(acF1, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF1Execute));
    connect(acF2, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF2Execute));
    connect(acF3, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF3Execute));
    connect(acF4, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF4Execute));
    connect(acF5, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF5Execute));
    connect(acF6, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF6Execute));
    connect(acF12, &QAction::triggered, this, QuietHandler(this, &TfrmMain::acF12Execute));

    // Page "HOOFDMENU".
    mnbViewSupply =
        addMenuButton(TabSheet1, 1, QStringLiteral("F1"), QStringLiteral("CATALOGUS"), acF1);
    mnbBiedingenOverzicht = addMenuButton(TabSheet1, 2, QStringLiteral("F2"),
                                          QStringLiteral("BIEDINGEN OVERZICHT"), acF2);
    mnbDagOverzichten = addMenuButton(TabSheet1, 3, QStringLiteral("F3"),
                                      QStringLiteral("DAGOVERZICHTEN RAADPLEGEN"), acF3);
    mnbAankoop =
        addMenuButton(TabSheet1, 4, QStringLiteral("F4"), QStringLiteral("DAGSTAAT AANKOOP"), acF4);
    mnbToonNieuwsbrief =
        addMenuButton(TabSheet1, 5, QStringLiteral("F5"), QStringLiteral("TOON NIEUWSBRIEF"), acF5);
    mnbGevraagd =
        addMenuButton(TabSheet1, 6, QStringLiteral("F6"), QStringLiteral("GEVRAAGD"), acF6);
    addMenuButton(TabSheet1, 7, QString(), QString(), nullptr);
    mnbEindKoper = addMenuButton(TabSheet1, 8, QStringLiteral("F8"),
                                 QStringLiteral("SELECTEER EINDKOPER"), acEindgebruiker);
    for (int slot = 9; slot <= 11; ++slot)
        addMenuButton(TabSheet1, slot, QString(), QString(), nullptr);
    mnbAfsluiten =
        addMenuButton(TabSheet1, 12, QStringLiteral("F12"), QStringLiteral("AFSLUITEN"), acF12);

    // Page "DAGOVERZICHTEN".
    mnbTransactieOverzicht = addMenuButton(TabSheet2, 1, QStringLiteral("F1"),
                                           QStringLiteral("TRANSACTIE OVERZICHT"), acF1);
    mnbOpenstaandeVraag = addMenuButton(TabSheet2, 2, QStringLiteral("F2"),
                                        QStringLiteral("OPENSTAANDE VRAAG"), acF2);
    mnbDagPrijsPerSoort = addMenuButton(TabSheet2, 3, QStringLiteral("F3"),
                                        QStringLiteral("BIEDINGEN TOTAAL OVERZICHT"), acF3);
    mnbPeriodePrijsPerSoort = addMenuButton(TabSheet2, 4, QStringLiteral("F4"),
                                            QStringLiteral("PERIODEPRIJS PER SOORT"), acF4);
    addMenuButton(TabSheet2, 5, QString(), QString(), acF5);
    for (int slot = 6; slot <= 11; ++slot)
        addMenuButton(TabSheet2, slot, QString(), QString(), nullptr);
    mnbTerug = addMenuButton(TabSheet2, 12, QStringLiteral("F12"), QStringLiteral("TERUG"), acF12);

    for (Panel *page : {TabSheet1, TabSheet2})
        connect(page, &Panel::mouseMove, this, QuietHandler(this, &TfrmMain::TabSheet1MouseMove));
}

TMoxMenuButton *TfrmMain::addMenuButton(Panel *Page, int Slot, const QString &ShortCut,
                                        const QString &Title, Action *Command)
{
    auto *button = new TMoxMenuButton(Page);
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
    QList<TMoxMenuButton *> buttons =
        Page ? Page->findChildren<TMoxMenuButton *>(QString(), Qt::FindDirectChildrenOnly)
             : QList<TMoxMenuButton *>();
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
        mnbBiedingenOverzicht->SetEnabledForUser(buyerKind && level > 0);
        mnbTransactieOverzicht->SetEnabledForUser(buyerKind && level > 0);
        mnbEindKoper->SetEnabledForUser(level == 2 || level == 4);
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
    if (!LocateKey(&newsletters, QStringLiteral("nwlActive"), true))
        return false;
    dmXBQClient->FetchBlobText(&newsletters, QStringLiteral("TBLNEWSLETTER"),
                               QStringLiteral("nwlmessage"), QStringLiteral("nwlid"), Text);
    return true;
}

void TfrmMain::ShowNewsletter(bool Explicit)
{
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
    for (TMoxMenuButton *button : MenuButtons(pcKoper->currentWidget())) {
        if (button->ringColor() != button->BorderDeselectColor())
            button->setRingColor(button->BorderDeselectColor());
    }
}

void TfrmMain::UpdateUnsentBidsLabel()
{
    RunQuiet([&] { lblBiedingenNietActief->setVisible(HasUnsentBids()); });
}
