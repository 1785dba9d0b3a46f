/*
 * A modal dialog for choosing a period of whole days, with a start field and an end field, one-day
 * step buttons beside each, and buttons for today, this week and this month. Every button and
 * shortcut works by writing dates into the two fields. acOKExecute checks the two fields before
 * confirming. SelectPeriod opens the dialog on today, reads the fields when it closes, and hands
 * them back as Rtl::DateTime values only after a confirm. FirstDayOfMonth and FirstDayOfWeek
 * supply the week and month starts.
 */
#include "overviews/unDateSelections.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "platform/ui/panel.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Layout in client pixels: prompts at x 24, fields at x 120 and 150 wide, step buttons 28 wide,
// and day buttons 265 by 26.
constexpr int kLabelLeft = 24;       // pixels
constexpr int kFieldLeft = 120;      // pixels
constexpr int kFieldWidth = 150;     // pixels
constexpr int kRowHeight = 24;       // pixels
constexpr int kStepWidth = 28;       // pixels of a "-" or "+" button
constexpr int kDayButtonWidth = 265; // pixels
constexpr int kDayButtonHeight = 26; // pixels

const QString WrongOrder = QStringLiteral(
    "DE \"DATUM VAN\" MAG NIET NA \"DATUM TOT\" WORDEN INGESTELD!\r\n(dubbelklik op \"datum "
    "tot\" zal de waarde van \"datum van\" overnemen)");
const QString NoDates = QStringLiteral("GEEN GELDIGE DATA GEKOZEN!");

// Takes no focus by default; buildControls later gives the three day buttons Tab focus.
QPushButton *flatButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setFont(Palette::arial(Palette::FieldPixels, true));
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }"
                       " QPushButton:hover { background-color: %3; }"
                       " QPushButton:focus { border: 2px solid %2; }")
            .arg(Palette::cssColor(Palette::ButtonFace), Palette::cssColor(Palette::ButtonFrame),
                 Palette::cssColor(Palette::ButtonLit)));
    return button;
}

QDateEdit *dateField(QWidget *parent)
{
    auto *field = new QDateEdit(parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    field->setFont(Palette::arial(Palette::FieldPixels, true));
    field->setProperty("focusColor", Palette::FocusYellow);
    return field;
}

// QDate::addDays on a date that is not valid returns a date that is not valid, so a step on an
// empty field changes nothing.
void stepDays(QDateEdit *field, int days)
{
    field->setDate(field->date().addDays(days));
}

} // namespace

TfrmPeriodSelection::TfrmPeriodSelection(QWidget *parent)
    : DialogFrame(Design{.size = kSize,
                         .frameWidth = 1,
                         .titleHeight = Chrome::BoxTitleHeight,
                         .titlePixels = Palette::SmallTitlePixels,
                         .ok = {QStringLiteral("F2 : OK"), {QKeySequence(Qt::Key_F2)}, {}},
                         .cancel = {QStringLiteral("F12 : ANNULEREN"),
                                    {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                                    {}}},
                  parent)
{
    buildControls();
    bindButtons();
}

void TfrmPeriodSelection::buildControls()
{
    setObjectName(QStringLiteral("frmPeriodSelection"));
    pnlTitle->setObjectName(QStringLiteral("PNLTITLE"));
    pnlTitle->setCaption(QStringLiteral("SELECTEER PERIODE"));
    const int top = contentRect().top() + 16;
    // The second row sits 34 pixels below the first; with a content top of 30, the rows are at y
    // 46 and 80.
    const int rows[] = {top, top + kRowHeight + 10};
    Label1 = addPrompt();
    Label1->setText(QStringLiteral("DATUM VAN"));
    Label2 = addPrompt();
    Label2->setText(QStringLiteral("DATUM TOT"));
    dtStart = dateField(this);
    dtEnd = dateField(this);
    RzButton4 = flatButton(this, QStringLiteral("-"));
    RzButton5 = flatButton(this, QStringLiteral("+"));
    RzButton6 = flatButton(this, QStringLiteral("-"));
    RzButton7 = flatButton(this, QStringLiteral("+"));
    const struct
    {
        QLabel *label;
        QDateEdit *field;
        QPushButton *minus;
        QPushButton *plus;
    } lines[] = {{Label1, dtStart, RzButton4, RzButton5}, {Label2, dtEnd, RzButton6, RzButton7}};
    for (int i = 0; i < 2; ++i) {
        const auto &l = lines[i];
        l.label->setGeometry(kLabelLeft, rows[i], kFieldLeft - kLabelLeft, kRowHeight);
        l.field->setGeometry(kFieldLeft, rows[i], kFieldWidth, kRowHeight);
        // The minus button starts at x 276 and the plus button at x 308, so the pair ends at x
        // 336, inside the 399-pixel width.
        const int stepLeft = kFieldLeft + kFieldWidth + 6;
        l.minus->setGeometry(stepLeft, rows[i], kStepWidth, kRowHeight);
        l.plus->setGeometry(stepLeft + kStepWidth + 4, rows[i], kStepWidth, kRowHeight);
    }
    RzButton1 = flatButton(this, QStringLiteral("Vandaag"));
    RzButton2 = flatButton(this, QStringLiteral("Deze week"));
    RzButton3 = flatButton(this, QStringLiteral("Deze maand"));
    // Centred: (399 - 265) / 2 puts the day buttons at x 67. They stack 18 pixels below the second
    // row, 30 pixels apart.
    const int left = (kSize.width() - kDayButtonWidth) / 2;
    int y = rows[1] + kRowHeight + 18;
    for (QPushButton *button : {RzButton1, RzButton2, RzButton3}) {
        // No key of their own: Tab and Space reach them (the steps have the fields' arrows).
        button->setFocusPolicy(Qt::TabFocus);
        button->setGeometry(left, y, kDayButtonWidth, kDayButtonHeight);
        y += kDayButtonHeight + 4;
    }
    // The double-click lands on the field's text part.
    dtEnd->installEventFilter(this);
    if (auto *text = dtEnd->findChild<QLineEdit *>())
        text->installEventFilter(this);
    dtStart->setFocus();
}

void TfrmPeriodSelection::bindButtons()
{
    connect(RzButton4, &QPushButton::clicked, this, [this] { stepDays(dtStart, -1); });
    connect(RzButton5, &QPushButton::clicked, this, [this] { stepDays(dtStart, 1); });
    connect(RzButton6, &QPushButton::clicked, this, [this] { stepDays(dtEnd, -1); });
    connect(RzButton7, &QPushButton::clicked, this, [this] { stepDays(dtEnd, 1); });
    connect(RzButton1, &QPushButton::clicked, this, &TfrmPeriodSelection::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TfrmPeriodSelection::RzButton2Click);
    connect(RzButton3, &QPushButton::clicked, this, &TfrmPeriodSelection::RzButton3Click);
}

// Installed only on dtEnd and its line edit, so any double-click there copies the start date into
// the end field. The event still goes on to the base class.
bool TfrmPeriodSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        dtEndDblClick();
    return DialogFrame::eventFilter(watched, event);
}

void TfrmPeriodSelection::SetPeriod(QDate Start, QDate End)
{
    dtStart->setDate(Start);
    dtEnd->setDate(End);
}

QDate TfrmPeriodSelection::StartDate() const
{
    return dtStart->date();
}

QDate TfrmPeriodSelection::EndDate() const
{
    return dtEnd->date();
}

// Validity is checked before order, so the order message is shown only for two real dates. An
// equal start and end is accepted.
void TfrmPeriodSelection::acOKExecute()
{
    const QDate start = StartDate();
    const QDate end = EndDate();
    if (!start.isValid() || !end.isValid()) {
        ShowWarningMessage(NoDates, false);
        return;
    }
    if (end < start) {
        ShowWarningMessage(WrongOrder, false);
        return;
    }
    confirm();
}

void TfrmPeriodSelection::RzButton1Click()
{
    const QDate today = QDate::currentDate();
    SetPeriod(today, today);
}

void TfrmPeriodSelection::RzButton2Click()
{
    const QDate today = QDate::currentDate();
    SetPeriod(FirstDayOfWeek(today), today);
}

void TfrmPeriodSelection::RzButton3Click()
{
    const QDate today = QDate::currentDate();
    SetPeriod(FirstDayOfMonth(Rtl::DateTime::fromDate(today)).date(), today);
}

void TfrmPeriodSelection::dtEndDblClick()
{
    dtEnd->setDate(dtStart->date());
}

// Builds the date from year and month alone, so any time of day in Date is dropped.
Rtl::DateTime FirstDayOfMonth(Rtl::DateTime Date)
{
    const QDate day = Date.date();
    return Rtl::DateTime::fromDate(QDate(day.year(), day.month(), 1));
}

// dayOfWeek counts Monday as 1 and Sunday as 7, so a Sunday steps back six days to its Monday.
QDate FirstDayOfWeek(QDate Day)
{
    return Day.addDays(1 - Day.dayOfWeek());
}

// The dates are read in the closing callback, while the dialog still exists, and are written to
// the out parameters only when it was confirmed. A failed open leaves confirmed false, which reads
// as no choice.
bool SelectPeriod(Rtl::DateTime &StartDate, Rtl::DateTime &EndDate)
{
    bool confirmed = false;
    QDate start;
    QDate end;
    OpenModal<TfrmPeriodSelection>(
        QStringLiteral("OpenPeriodSelection"), OpenAs::Normal,
        [](TfrmPeriodSelection &form) {
            const QDate today = QDate::currentDate();
            form.SetPeriod(today, today);
        },
        [&](const TfrmPeriodSelection &form) {
            confirmed = form.confirmed();
            start = form.StartDate();
            end = form.EndDate();
        });
    if (confirmed) {
        StartDate = Rtl::DateTime::fromDate(start);
        EndDate = Rtl::DateTime::fromDate(end);
    }
    return confirmed;
}
