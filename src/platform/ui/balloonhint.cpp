/*
 * Shows an in-window balloon: showAt fills the labels and calls layOut, which sizes the widget to
 * its layout's hint, clamps it inside the owner and can animate its fixed height from the tip
 * strip up to full height. A click, the close button, the timer or the pointer entering ends it
 * through cancel, which emits cancelled only when it was visible. The pointer is painted in the
 * top TipHeight strip that the layout's top margin leaves free.
 */
#include "platform/ui/balloonhint.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

constexpr int TipHeight = 10; // pixels of the pointer above the body
constexpr int TipOffset = 16; // from the body's left edge to the tip
constexpr int Radius = 6;     // of the body's corners
constexpr int RollMs = 150;   // how long rolling in takes
constexpr int MaxTextWidth = 360;

} // namespace

BalloonHint::BalloonHint(QWidget *owner)
    : QWidget(owner)
    , m_headerLabel(new QLabel(this))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_close(new QToolButton(this))
    , m_timer(new QTimer(this))
    , m_roll(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = m_headerLabel->font();
    bold.setBold(true);
    m_headerLabel->setFont(bold);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setMaximumWidth(MaxTextWidth);
    m_textLabel->setWordWrap(false);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QToolButton::clicked, this, &BalloonHint::cancel);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, TipHeight + 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_headerLabel, 0, 1);
    grid->addWidget(m_close, 0, 2, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(m_textLabel, 1, 1, 1, 2);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &BalloonHint::cancel);
    m_roll->setDuration(RollMs);
    connect(m_roll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &height) { setFixedHeight(height.toInt()); });
    hide();
}

void BalloonHint::showAt(const QPoint &point, const QString &header, const QString &text,
                         int visibleMs, const QPixmap &icon)
{
    m_header = header;
    m_text = text;
    m_anchor = point;
    m_headerLabel->setText(header);
    m_headerLabel->setVisible(!header.isEmpty());
    m_iconLabel->setPixmap(icon);
    m_iconLabel->setVisible(!icon.isNull());
    m_textLabel->setText(text);
    // The close-button setting is read at each show, so changing it takes effect at the next
    // showAt.
    m_close->setVisible(m_closeButton);
    layOut();
    raise();
    show();
    // Zero or less stops a timer left from an earlier showing, so the balloon stays until
    // cancelled.
    if (visibleMs > 0)
        m_timer->start(visibleMs);
    else
        m_timer->stop();
}

void BalloonHint::layOut()
{
    m_roll->stop();
    // Dropping the fixed size left by the last layout or roll lets sizeHint report what the new
    // content needs.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize size = sizeHint();
    const QWidget *owner = parentWidget();
    QPoint topLeft(m_anchor.x() - TipOffset, m_anchor.y());
    if (owner) {
        // Clamped so the whole balloon stays in the owner: an anchor at x 10 gives -6, clamped to
        // 0, and paintEvent then draws the tip nearer the left edge.
        topLeft.setX(qBound(0, topLeft.x(), qMax(0, owner->width() - size.width())));
        topLeft.setY(qBound(0, topLeft.y(), qMax(0, owner->height() - size.height())));
    }
    setGeometry(QRect(topLeft, size));
    if (m_rollIn) {
        m_roll->setStartValue(TipHeight);
        m_roll->setEndValue(size.height());
        setFixedHeight(TipHeight);
        m_roll->start();
    } else {
        setFixedSize(size);
    }
}

void BalloonHint::cancel()
{
    m_timer->stop();
    m_roll->stop();
    if (!isVisible())
        return;
    hide();
    emit cancelled();
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, TipHeight + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    // Tip x in the balloon's own coordinates, kept Radius + 6 = 12 from each side so the 6-pixel
    // half base stays off the rounded corners; when nothing was clamped it is TipOffset, 16.
    const qreal tipX =
        qBound<qreal>(Radius + 6, m_anchor.x() - x(), qMax(Radius + 6, width() - Radius - 6));
    QPainterPath tip;
    tip.moveTo(tipX - 6, body.top() + 1);
    tip.lineTo(tipX, 0.5);
    tip.lineTo(tipX + 6, body.top() + 1);
    tip.closeSubpath();
    // Uniting the triangle with the body gives one outline, so no border is drawn across the tip's
    // base.
    path = path.united(tip);
    painter.setPen(QColor(118, 118, 118));
    painter.setBrush(QColor(255, 255, 225));
    painter.drawPath(path);
}

void BalloonHint::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit clicked();
    cancel();
}

void BalloonHint::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // While rolling in, the balloon grows under a pointer that stands still; only a pointer that
    // comes over the finished balloon cancels it.
    if (m_roll->state() != QAbstractAnimation::Running)
        cancel();
}
