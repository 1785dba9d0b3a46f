/*
 * A horizontal bar that keeps its buttons and other widgets to the left of a trailing stretch. It
 * switches all of its direct ActionButtons together between caption with image and caption only,
 * depending on whether its width holds every item with images. itemsWidth adds up the items' size
 * hints and corrects each button for the image it shows or lacks. fitButtons runs again on every
 * resize and on every layout request.
 */
#include "platform/ui/toolbar.h"

#include "platform/ui/actionbutton.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

// What a button's image adds to its width beside the caption (QToolButton's spacing).
int imageWidth(const QToolButton *button)
{
    // A button without an icon adds nothing; one with a 16-pixel icon adds 20.
    return button->icon().isNull() ? 0 : button->iconSize().width() + 4;
}

} // namespace

ToolBar::ToolBar(QWidget *parent)
    : Panel(parent)
    , m_layout(new QHBoxLayout(this))
{
    setGradient(QColor(255, 255, 255), QColor(214, 220, 232));
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(0);
    // The stretch is added first, and every insertion goes before it.
    m_layout->addStretch(1);
    // The bar's least width is that of its captions alone (minimumSizeHint), not the layout's.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
}

ActionButton *ToolBar::addButton(Action *action)
{
    auto *button = new ActionButton(action, this);
    // The stretch stays last, so buttons gather at the left.
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

void ToolBar::addSpacer(int pixels)
{
    // Spacers are also placed before the stretch, so they stay among the buttons.
    m_layout->insertSpacing(m_layout->count() - 1, pixels);
}

ActionButton *ToolBar::insertButton(int index, Action *action)
{
    auto *button = new ActionButton(action, this);
    insertWidget(index, button);
    return button;
}

void ToolBar::insertWidget(int index, QWidget *widget)
{
    const int items = m_layout->count() - 1; // the stretch stays last
    // An index that is negative or past the items appends before the stretch: with 3 items, an
    // index of 7 becomes 3.
    m_layout->insertWidget(index < 0 || index > items ? items : index, widget);
}

int ToolBar::indexOf(QWidget *widget) const
{
    // The index counts layout items, so spacers are included in it.
    return m_layout->indexOf(widget);
}

int ToolBar::itemsWidth(bool withImages) const
{
    const QMargins margins = m_layout->contentsMargins() + contentsMargins();
    int width = margins.left() + margins.right();
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem *item = m_layout->itemAt(i);
        QWidget *widget = item->widget();
        // Hidden widgets take no room, so they are left out of the sum.
        if (widget && widget->isHidden())
            continue;
        int w = item->sizeHint().width();
        if (auto *button = qobject_cast<ActionButton *>(widget)) {
            const bool shown = button->toolButtonStyle() != Qt::ToolButtonTextOnly;
            // A button shown as caption only but measured with images gains its image width, for
            // example 16+4 = 20, and a button showing its image loses that width when measured
            // without it.
            if (shown != withImages)
                w += withImages ? imageWidth(button) : -imageWidth(button);
        }
        width += w;
    }
    return width;
}

QSize ToolBar::minimumSizeHint() const
{
    // The minimum is the caption-only width, so the layout lets the bar shrink that far, where
    // fitButtons hides the images.
    return QSize(itemsWidth(false), Panel::minimumSizeHint().height());
}

void ToolBar::fitButtons()
{
    // Images are shown only when the current width holds every item together with its image.
    const Qt::ToolButtonStyle style =
        width() < itemsWidth(true) ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon;
    const auto buttons = findChildren<ActionButton *>(Qt::FindDirectChildrenOnly);
    for (ActionButton *button : buttons) {
        if (button->toolButtonStyle() != style)
            button->setToolButtonStyle(style);
    }
}

bool ToolBar::event(QEvent *event)
{
    // The base class handles the event first, and its result is passed on unchanged.
    const bool handled = Panel::event(event);
    // A button shown, hidden or captioned anew.
    if (event->type() == QEvent::LayoutRequest)
        fitButtons();
    return handled;
}

void ToolBar::resizeEvent(QResizeEvent *event)
{
    // A new width may now hold the images, or may no longer hold them.
    Panel::resizeEvent(event);
    fitButtons();
}
