/*
 * Keeps one date, or none, in m_date and mirrors it into a line edit, with a drop-down button that
 * opens a calendar pop-up holding two more buttons. The edit, the calendar and both buttons change
 * the date only through setDate(QDate), which alone stores it and emits dateChanged. Typing is
 * parsed on every edit, and only text that parses is stored. When editing finishes, show()
 * rewrites the text from the stored date. Each choice in the pop-up hides it before setting the
 * date.
 */
#include "platform/ui/datefield.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Day 0 of the auction system's count: no date.
const QDate EmptyDate(1899, 12, 30);

} // namespace

DateField::DateField(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    // Ten characters hold a dd-mm-yyyy date.
    m_edit->setMaxLength(10);
    row->addWidget(m_edit, 1);
    m_dropDown = new QToolButton(this);
    m_dropDown->setArrowType(Qt::DownArrow);
    // Clicking the button leaves the keyboard focus where it was.
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_dropDown);
    // Focusing the widget focuses the edit.
    setFocusProxy(m_edit);

    // As a Qt::Popup window it closes when the user clicks outside it, and it is destroyed with
    // the field.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(2, 2, 2, 2);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    column->addWidget(m_calendar);
    auto *foot = new QHBoxLayout;
    m_today = new QToolButton(m_popup);
    m_today->setText(QStringLiteral("VANDAAG"));
    m_clear = new QToolButton(m_popup);
    m_clear->setText(QStringLiteral("WIS"));
    foot->addStretch(1);
    foot->addWidget(m_today);
    foot->addWidget(m_clear);
    foot->addStretch(1);
    column->addLayout(foot);

    connect(m_edit, &QLineEdit::textEdited, this, &DateField::edited);
    // Text that never parsed is replaced by the stored date once the user leaves the field.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { show(m_date); });
    connect(m_dropDown, &QToolButton::clicked, this, &DateField::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate value) {
        m_popup->hide();
        setDate(value);
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate value) {
        m_popup->hide();
        setDate(value);
    });
    connect(m_today, &QToolButton::clicked, this, [this] {
        m_popup->hide();
        setDate(QDate::currentDate());
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_popup->hide();
        clear();
    });
}

Rtl::DateTime DateField::date() const
{
    // Empty gives a default DateTime rather than a converted invalid QDate.
    return isEmpty() ? Rtl::DateTime{} : Rtl::DateTime::fromDate(m_date);
}

void DateField::setDate(Rtl::DateTime value)
{
    // Day 0 counts as empty; any other day count is converted to its QDate.
    setDate(value.days == 0.0 ? QDate() : value.date());
}

void DateField::setDate(QDate value)
{
    // A valid date on or before day 0 is treated as empty, so setDate(date()) always gives back
    // the same state.
    if (value.isValid() && value <= EmptyDate)
        value = QDate();
    // Setting the same date again emits nothing, so dateChanged reports only real changes.
    if (value == m_date)
        return;
    m_date = value;
    // While the user types, text that already parses to the new date is left as typed, so the
    // cursor and typing are not disturbed; in every other case the text is rewritten from the
    // date.
    if (!m_edit->hasFocus() ||
        Rtl::parseDate(m_edit->text().trimmed()).value_or(Rtl::DateTime{}).date() != value)
        m_edit->setText(value.isValid() ? Rtl::formatDate(Rtl::DateTime::fromDate(value))
                                        : QString());
    emit dateChanged();
}

void DateField::showCalendar()
{
    // An empty field opens the calendar on today.
    m_calendar->setSelectedDate(isEmpty() ? QDate::currentDate() : m_date);
    m_popup->adjustSize();
    // Placed at the field's bottom-left corner, in screen coordinates, because the pop-up is a
    // window of its own.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateField::edited(const QString &text)
{
    // Erasing the text empties the date at once.
    if (text.trimmed().isEmpty()) {
        setDate(QDate());
        return;
    }
    // Text that does not parse yet leaves the date unchanged.
    if (const auto value = Rtl::parseDate(text.trimmed()))
        setDate(value->date());
}

void DateField::show(QDate value)
{
    const QString text =
        value.isValid() ? Rtl::formatDate(Rtl::DateTime::fromDate(value)) : QString();
    // The text is set only when it differs, so an unchanged text keeps its cursor position.
    if (m_edit->text() != text)
        m_edit->setText(text);
}
