/*
 * A dialog that places a demand, or overwrites the user's existing demand for the same group,
 * cultivar and size. Cultivar, group and size come from pickers and are shown in a disabled panel;
 * the other fields are typed or chosen from lookup lists, all laid out at fixed pixel positions.
 * OK runs ValidateVraag and then SaveVraag, which fills a row of tblSupplyRequestUser and applies
 * it; a failed apply discards the pending change and keeps the dialog open. OpenInsertVraag loads
 * the lookup tables before the dialog opens, closes the class list afterwards, and starts each
 * dialog with the user filter on.
 */
#include "overviews/uninsertvraag.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unInputBoxFloat.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unclientdatamodule.h"
#include "overviews/unCultivarSelection.h"
#include "overviews/unQualitySelection.h"
#include "overviews/unSizeSelection.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/ui/datefield.h"
#include "platform/ui/lookupcombobox.h"
#include "platform/ui/panel.h"
#include "rules/ruletexts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

constexpr int kRowHeight = 34;     // pixels from one entry row to the next
constexpr int kFieldHeight = 24;   // pixels
constexpr int kLabelLeft = 12;     // pixels
constexpr int kLabelWidth = 150;   // pixels
constexpr int kFieldLeft = 165;    // pixels
constexpr int kFieldWidth = 250;   // pixels
constexpr int kButtonLeft = 422;   // pixels
constexpr int kChoiceHeight = 48;  // pixels of the packaging choice
constexpr int kMaxWhole = 99999;   // the largest number of boxes, content and price
constexpr int kQualityLength = 50; // characters the server stores of the qualities

// Only the OK caption changes on the titled box of size kSize.
DialogFrame::Design design()
{
    DialogFrame::Design d = DialogFrame::titledBox(TfrmInsertVraag::kSize);
    // Enter moves to the next field, so OK keeps F2 alone.
    d.ok.caption = QStringLiteral("F2 : OPSLAAN");
    return d;
}

// A whole number as typed (blanks around it allowed); nothing for any other text. The checks and
// the save read boxes and content alike, so what passes the check is what is stored.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // Examples: "12" and " 12 " give 12, while "12a", "" and a number too large for an int give
    // nothing; "-3" gives -3, which the range check then refuses.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A decimal number in the user's notation; 0 when it cannot be read.
double decimalNumber(const QString &text)
{
    // Example: "abc" gives 0, so ValidateVraag treats it as no price and asks before saving 0.
    return ReadFloat(text.trimmed()).value_or(0.0);
}

QString keyText(const LookupComboBox *box)
{
    // A chosen key 42 gives "42"; an empty box gives "-1", which is what an unset class or
    // packaging is saved as.
    return box->hasKey() ? QString::number(box->keyValue().toLongLong()) : QStringLiteral("-1");
}

QToolButton *glyphButton(QWidget *parent, QStyle::StandardPixmap glyph)
{
    // Each button is 28 by 24 pixels, wide enough for its icon.
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setFixedSize(kFieldHeight + 4, kFieldHeight);
    return button;
}

} // namespace

TfrmInsertVraag::TfrmInsertVraag(QWidget *parent)
    : DialogFrame(design(), parent)
{
    buildControls();
    addCommands();
    bindData();
}

void TfrmInsertVraag::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("VRAAG PLAATSEN"));
    pnlTitle->setCaption(QStringLiteral("VRAAG PLAATSEN"));

    pnlEntry = new QWidget(this);
    pnlEntry->setGeometry(contentRect());
    pnlEntry->setFont(Palette::arial(Palette::FieldPixels));
    // The y position of the next row, which moves down by one row height each time; for example,
    // the class row ends up at 12 + 3 × 34 = 114.
    int top = 12;
    const auto label = [&](QWidget *parent, const QString &caption, int y) {
        auto *l = new QLabel(caption, parent);
        l->setFont(Palette::arial(Palette::FieldPixels, true));
        l->setGeometry(kLabelLeft, y, kLabelWidth, kFieldHeight);
        return l;
    };
    const auto place = [&](QWidget *field, int y) {
        field->setGeometry(kFieldLeft, y, kFieldWidth, kFieldHeight);
    };

    // What the pickers chose: shown, never typed.
    pnlChosen = new QWidget(pnlEntry);
    // Disabling the panel disables its three boxes only; the picker buttons belong to pnlEntry and
    // stay usable, and the panel ends 4 pixels before them.
    pnlChosen->setGeometry(0, top, kButtonLeft - 4, 3 * kRowHeight);
    pnlChosen->setEnabled(false);
    // Inside the panel the rows sit at 0, 34 and 68, which line up with the buttons at top and top
    // + 68; group has no button because it follows the cultivar.
    label(pnlChosen, QStringLiteral("CULTIVAR"), 0);
    cbSoort = new LookupComboBox(pnlChosen);
    place(cbSoort, 0);
    label(pnlChosen, QStringLiteral("GROEP"), kRowHeight);
    cbGewas = new LookupComboBox(pnlChosen);
    place(cbGewas, kRowHeight);
    label(pnlChosen, QStringLiteral("MAAT"), 2 * kRowHeight);
    cbMaat = new LookupComboBox(pnlChosen);
    place(cbMaat, 2 * kRowHeight);
    RzBitBtn1 = glyphButton(pnlEntry, QStyle::SP_FileDialogContentsView);
    RzBitBtn1->move(kButtonLeft, top);
    btnMaat = glyphButton(pnlEntry, QStyle::SP_FileDialogContentsView);
    btnMaat->move(kButtonLeft, top + 2 * kRowHeight);
    top += 3 * kRowHeight;

    label(pnlEntry, QStringLiteral("KLASSE"), top);
    cbCondition = new LookupComboBox(pnlEntry);
    // Delete clears the class, which is then saved as "-1"; the packaging box below works the same
    // way.
    cbCondition->setNullValueKey(QKeySequence(Qt::Key_Delete));
    place(cbCondition, top);
    top += kRowHeight;
    label(pnlEntry, QStringLiteral("KWALITEIT"), top);
    edQuality = new QLineEdit(pnlEntry);
    place(edQuality, top);
    RzBitBtn2 = glyphButton(pnlEntry, QStyle::SP_FileDialogDetailedView);
    RzBitBtn2->move(kButtonLeft, top);
    top += kRowHeight;
    label(pnlEntry, QStringLiteral("FUST"), top);
    cbEmballage = new LookupComboBox(pnlEntry);
    cbEmballage->setNullValueKey(QKeySequence(Qt::Key_Delete));
    place(cbEmballage, top);
    top += kRowHeight;
    label(pnlEntry, QStringLiteral("ONTVANGST DATUM"), top);
    dtOntvangst = new DateField(pnlEntry);
    place(dtOntvangst, top);
    top += kRowHeight;
    label(pnlEntry, QStringLiteral("PRIJS"), top);
    edPrice = new QLineEdit(pnlEntry);
    place(edPrice, top);
    top += kRowHeight;

    rgFust = new QGroupBox(pnlEntry);
    // The group box is 8 pixels shorter than the space reserved for it, which leaves a gap before
    // the box count row.
    rgFust->setGeometry(kFieldLeft, top, kFieldWidth, kChoiceHeight - 8);
    auto *choices = new QHBoxLayout(rgFust);
    rbFustKoper = new QRadioButton(QStringLiteral("FUST KOPER"), rgFust);
    rbFustVerkoper = new QRadioButton(QStringLiteral("FUST VERKOPER"), rgFust);
    // Buyer packaging is the default; the box count field starts enabled to match, because
    // rgFustClick runs only on a toggle.
    rbFustKoper->setChecked(true);
    choices->addWidget(rbFustKoper);
    choices->addWidget(rbFustVerkoper);
    top += kChoiceHeight;

    // Both labels are kept: the box count label is enabled and disabled with its field, and the
    // content label changes its caption.
    lblFusten = label(pnlEntry, QStringLiteral("AANTAL FUSTEN"), top);
    edFusten = new QLineEdit(pnlEntry);
    place(edFusten, top);
    top += kRowHeight;
    lblInhoud = label(pnlEntry, QStringLiteral("INHOUD"), top);
    edInhoud = new QLineEdit(pnlEntry);
    place(edInhoud, top);
    top += kRowHeight;
    label(pnlEntry, QStringLiteral("LEVERING LOCATIE"), top);
    edLocatie = new QLineEdit(pnlEntry);
    place(edLocatie, top);

    for (QLineEdit *edit : {edQuality, edPrice, edFusten, edInhoud, edLocatie})
        edit->setProperty("focusColor", Palette::FocusYellow);
    setTabOrder();
}

void TfrmInsertVraag::setTabOrder()
{
    const QList<QWidget *> order = {btnMaat,     RzBitBtn1,   cbCondition, edQuality,
                                    cbEmballage, dtOntvangst, edPrice,     rbFustKoper,
                                    edFusten,    edInhoud,    edLocatie,   RzBitBtn2};
    // Links each widget to the next one in the list; the disabled picker boxes are left out.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TfrmInsertVraag::addCommands()
{
    // Only the cultivar picker has a command and a key (F3); the size and quality pickers are
    // reached through their buttons.
    acCultivar =
        addCommand(ActionList1, nullptr,
                   {QStringLiteral("F3 : SELECTEER CULTIVAR"), {QKeySequence(Qt::Key_F3)}, {}},
                   this, QuietHandler(this, &TfrmInsertVraag::acCultivarExecute));
    connect(RzBitBtn1, &QToolButton::clicked, acCultivar, &QAction::trigger);
    connect(btnMaat, &QToolButton::clicked, this,
            QuietHandler(this, &TfrmInsertVraag::btnMaatClick));
    connect(RzBitBtn2, &QToolButton::clicked, this,
            QuietHandler(this, &TfrmInsertVraag::RzBitBtn2Click));
    // toggled fires both when rbFustKoper is checked and when it is unchecked, so this one
    // connection catches every change between the two choices.
    connect(rbFustKoper, &QRadioButton::toggled, this, &TfrmInsertVraag::rgFustClick);
}

void TfrmInsertVraag::bindData()
{
    // Each list source names its key field and its display field; keyText reads the key.
    cbSoort->setListSource(&dmXBQClient->tblCultivars(), QStringLiteral("cltid"),
                           QStringLiteral("cltdescription"));
    cbGewas->setListSource(&dmXBQClient->tblSex(), QStringLiteral("sexid"),
                           QStringLiteral("sexdescription"));
    cbMaat->setListSource(&dmXBQClient->tblSize(), QStringLiteral("szeid"),
                          QStringLiteral("szedescription"));
    cbCondition->setListSource(&dmXBQClient->SpOverviewActiveConditions(), QStringLiteral("cndid"),
                               QStringLiteral("cndAdditionalDescription"));
    cbEmballage->setListSource(&dmXBQClient->tblEmballage(), QStringLiteral("embid"),
                               QStringLiteral("embdescription"));
}

int TfrmInsertVraag::DemandOwner()
{
    // The single source of the owner, used both for the delivery address and for the saved row.
    return dmXBQClient->Session().FollowedUserID(Follower::Demands);
}

void TfrmInsertVraag::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmInsertVraag::FormShow()
{
    RunQuiet([&] {
        // The date defaults to tomorrow; validation accepts today or any later date.
        dtOntvangst->setDate(Rtl::DateTime::fromDays(Rtl::DateTime::now().wholeDays() + 1));
        // Progress runs through three steps, 0 to 2 of 2.
        ShowProgress(2, 0, QStringLiteral("Inladen gebruiker gegevens"));
        Db::ClientDataSet &users = dmXBQClient->tblUsers();
        if (!users.isActive())
            users.open();
        ShowProgress(2, 1, QStringLiteral("Inladen gebruiker gegevens"));
        // The delivery location is preferred and usrlocation is the fallback; when the owner is
        // not found, the location field stays as it was.
        if (LocateKey(&users, QStringLiteral("usrID"), DemandOwner())) {
            const QString delivery = users.fieldByName(u"usrDeliveryLocation").asString();
            edLocatie->setText(delivery.isEmpty() ? users.fieldByName(u"usrlocation").asString()
                                                  : delivery);
        }
        ShowProgress(2, 2, QStringLiteral("Inladen gebruiker gegevens"));
    });
    if (RzBitBtn1->isEnabled())
        RzBitBtn1->setFocus();
}

void TfrmInsertVraag::acCultivarExecute()
{
    int cultivar = 0;
    // The filter choice is written back even when the picker is cancelled, so the next pick in
    // this dialog starts from it.
    bool useUserFilter = UseUserFilter;
    const bool chosen = OpenCultivarSelection(cultivar, useUserFilter);
    UseUserFilter = useUserFilter;
    if (!chosen)
        return;
    cbSoort->setKeyValue(cultivar);
    // The group is read from cltsexudb in the cultivars table's current row, not looked up by the
    // chosen cultivar id.
    cbGewas->setKeyValue(dmXBQClient->tblCultivars().fieldByName(u"cltsexudb").value());
    btnMaat->setFocus();
}

void TfrmInsertVraag::btnMaatClick()
{
    // The size picker is given the chosen cultivar id, so it cannot open without one.
    if (!cbSoort->hasKey()) {
        ShowWarningMessage(QStringLiteral("Gelieve eerst de cultivar te kiezen!"), false);
        return;
    }
    if (OpenSizeSelection(cbSoort->keyValue().toInt()))
        cbMaat->setKeyValue(dmXBQClient->tblSize().fieldByName(u"szeid").value());
}

void TfrmInsertVraag::RzBitBtn2Click()
{
    QString conditions = edQuality->text();
    // The picker starts from the current text, and the field changes only when the picker is
    // accepted.
    if (!OpenQualitySelection(conditions))
        return;
    edQuality->setText(conditions);
    cbEmballage->setFocus();
}

void TfrmInsertVraag::rgFustClick()
{
    const bool buyers = rbFustKoper->isChecked();
    // The count is cleared on every switch; with seller packaging the empty field is saved as 0
    // boxes.
    edFusten->clear();
    edFusten->setEnabled(buyers);
    lblFusten->setEnabled(buyers);
    lblInhoud->setText(buyers ? QStringLiteral("INHOUD") : QStringLiteral("AANTAL BOLLEN"));
}

bool TfrmInsertVraag::refuse(const QString &message, QWidget *control)
{
    ShowWarningMessage(message, false);
    // The warning is always shown, but focus moves only to a control the user can reach; always
    // returning false lets callers refuse in one step.
    if (control->isEnabled() && control->isVisible()) {
        control->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
    }
    return false;
}

bool TfrmInsertVraag::ValidateVraag()
{
    bool valid = false;
    RunQuiet([&] {
        // A missing pick ends the check without any message.
        if (!cbSoort->hasKey() || !cbGewas->hasKey() || !cbMaat->hasKey())
            return;
        if (dtOntvangst->isEmpty() ||
            dtOntvangst->date().wholeDays() < Rtl::DateTime::now().wholeDays()) {
            refuse(QStringLiteral("Ongeldige datum ingegeven"), dtOntvangst);
            return;
        }
        const auto inRange = [](const std::optional<int> &n) {
            // Examples: "0" and "100000" are refused, "1" and "99999" pass.
            return n && *n >= 1 && *n <= kMaxWhole;
        };
        // The box count is checked only while buyer packaging keeps its field enabled.
        if (edFusten->isEnabled() && !inRange(wholeNumber(edFusten->text()))) {
            refuse(QStringLiteral("Ongeldig aantal fusten ingegeven"), edFusten);
            return;
        }
        if (!inRange(wholeNumber(edInhoud->text()))) {
            refuse(QStringLiteral("Ongeldige inhoud ingegeven"), edInhoud);
            return;
        }
        const double price = decimalNumber(edPrice->text());
        // Only the upper bound of the price is refused here; anything below 1, including negative
        // or unreadable text, leads to the question below.
        if (price > kMaxWhole) {
            refuse(QStringLiteral("Ongeldige prijs ingegeven"), edPrice);
            return;
        }
        // The server keeps 50 characters of the qualities: a longer list would be cut inside an id.
        if (Rtl::trimControls(edQuality->text()).size() > kQualityLength) {
            refuse(QStringLiteral("Te veel kwaliteiten gekozen"), edQuality);
            return;
        }
        // Example: "-5" gives -5 and triggers the question; answering yes rewrites the field to
        // "0", so 0 is saved; answering no returns focus to the price.
        if (price < 1) {
            if (!ShowWarningMessage(QStringLiteral("Geen prijs ingegeven!\r\n\r\nBent u zeker?"),
                                    true)) {
                edPrice->setFocus();
                edPrice->selectAll();
                return;
            }
            edPrice->setText(QStringLiteral("0"));
        }
        valid = true;
    });
    return valid;
}

bool TfrmInsertVraag::SaveVraag()
{
    // The same dataset the overview shows, so a saved demand appears there after its re-read.
    Db::ClientDataSet &demands = dmXBQClient->tblSupplyRequestUser();
    bool saved = false;
    // The server's word, taken only from this save's own apply.
    QString refusal;
    bool changedMeanwhile = false;
    RunQuiet([&] {
        const int owner = DemandOwner();
        // The same key texts serve the locate and the saved fields, so a later save finds this row
        // again.
        const QString group = keyText(cbGewas);
        const QString cultivar = keyText(cbSoort);
        const QString size = keyText(cbMaat);
        // There is at most one row per owner, group, cultivar and size: a match is overwritten
        // with the new values instead of adding a second row.
        if (demands.locate(QStringLiteral("srquserid;srqsex;srqcultivar;srqsize"),
                           {owner, group, cultivar, size}))
            demands.edit();
        else
            demands.append();
        // Every field below is set on each save, so overwriting an existing demand also resets its
        // status to 1, its grower price to 0 and its lot number to 0.
        const auto set = [&](const char16_t *field, const QVariant &value) {
            demands.fieldByName(field).setValue(value);
        };
        set(u"srquserid", qint64(owner));
        set(u"srqemballage", keyText(cbEmballage));
        set(u"srqsex", group);
        set(u"srqcultivar", cultivar);
        set(u"srqsize", size);
        set(u"srqstatus", qint64(1));
        set(u"srqrequestdate", QVariant::fromValue(Rtl::DateTime::now()));
        set(u"srqunit", QStringLiteral("0"));
        set(u"srqcondition", keyText(cbCondition));
        set(u"srqLastDeliveryDate", QVariant::fromValue(dtOntvangst->date()));
        set(u"srqPrice", decimalNumber(edPrice->text()));
        set(u"srqquality", Rtl::trimControls(edQuality->text()));
        set(u"srqLocation", edLocatie->text());
        set(u"srqFusten", qint64(wholeNumber(edFusten->text()).value_or(0)));
        set(u"srqInhoud", qint64(wholeNumber(edInhoud->text()).value_or(0)));
        set(u"srqPriceSupplier", 0.0);
        set(u"srqLotnumber", qint64(0));
        demands.post();
        // The refusal text and the changed-meanwhile flag are read straight after this apply, so
        // both describe this save only.
        saved = dmXBQClient->ApplyUpdates(&demands);
        if (!saved) {
            refusal = dmXBQClient->LastApplyRefusal();
            changedMeanwhile = dmXBQClient->LastApplyChangedMeanwhile();
        }
    });
    if (!saved) {
        // Nothing stays pending that would make the next apply of the demands fail too.
        RunQuiet([&] {
            // An edit or insert left open, for example because the post threw, is cancelled before
            // the pending updates are dropped.
            if (demands.state() != Db::DataSetState::Browse)
                demands.cancel();
            demands.cancelUpdates();
        });
        // A change made meanwhile gets the shared rule text; any other failure shows the server's
        // refusal under a general message.
        if (changedMeanwhile)
            ShowWarningMessage(QString(Rules::DemandChangedMeanwhile), false);
        else
            ShowRefusal(QStringLiteral("Er is een fout opgetreden bij het plaatsen van uw vraag"),
                        refusal);
        return false;
    }
    // The confirmation appears before true lets acOKExecute close the dialog.
    ShowInfoMessage(QStringLiteral("Uw vraag is registreerd"));
    return true;
}

void TfrmInsertVraag::acOKExecute()
{
    // A failed save keeps the window open with everything typed, so the user can try again.
    if (ValidateVraag() && SaveVraag())
        confirm();
}

bool OpenInsertVraag()
{
    Db::ClientDataSet &classes = dmXBQClient->SpOverviewActiveConditions();
    // load runs before the dialog opens and unload after it closes; cultivars and packaging are
    // opened only when needed and stay open, while the class list is re-read on every open.
    const OpenData data{.load =
                            [&] {
                                ShowProgress(1, 0, QStringLiteral("Ophalen data..."));
                                Db::ClientDataSet &cultivars = dmXBQClient->tblCultivars();
                                if (!cultivars.isActive())
                                    cultivars.open();
                                Db::ClientDataSet &packaging = dmXBQClient->tblEmballage();
                                if (!packaging.isActive())
                                    packaging.open();
                                classes.close();
                                classes.open();
                                ShowProgress(1, 1, QStringLiteral("Ophalen data..."));
                            },
                        .unload = [&] { classes.close(); }};
    // Every new dialog starts with the user filter on; the returned result is what the overview
    // uses to decide on a re-read.
    return OpenQuiet<TfrmInsertVraag>(OpenAs::Normal, data,
                                      [](TfrmInsertVraag &window) { window.UseUserFilter = true; });
}
