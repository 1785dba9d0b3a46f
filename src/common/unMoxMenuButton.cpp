/*
 * Builds a menu button from two panels side by side: a fixed-width key box and a stretching title.
 * Left presses on either panel go to a bound QAction. That action is held in a QPointer with the
 * button's own action as fallback, so a command that disappears leaves one without a handler in
 * its place. Pointer moves over the panels colour the ring by whether the button is usable and has
 * a title, and leaving the button restores the deselect colour.
 */
#include "common/unMoxMenuButton.h"

#include "common/palette.h"
#include "data/runlogged.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>

namespace {

void setTextFont(Panel *panel, bool addBold)
{
    // Bold is only ever added: a panel that is already bold stays bold when addBold is false.
    panel->setFont(Palette::arialPoints(10, addBold || panel->font().bold()));
}

} // namespace

TMoxMenuButton::TMoxMenuButton(QWidget *parent)
    : Panel(parent)
    , m_ownAction(new QAction(this))
{
    m_actionMenuButton = m_ownAction;

    // The SetEnabledForUser(true) call that ends the constructor replaces these ring and colour
    // settings.
    setRingWidth(1);
    setOuterFrame(true);
    setBorderSides(AllSides);
    setRingColor(Palette::color(Palette::MenuRingVisited));
    setBorderColor(Palette::color(Palette::FrameGrey));
    m_borderSelectionColor = Palette::color(Palette::Red);
    m_borderDeselectColor = Palette::color(Palette::MenuRingVisited);
    connect(this, &Panel::mouseLeave, this, &TMoxMenuButton::buttonMouseLeave);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_shortCutPanel = new Panel(this);
    m_shortCutPanel->setFixedWidth(ShortCutWidth);
    m_shortCutPanel->setColor(Palette::color(Palette::EditWhite));
    m_shortCutPanel->setBorderSides(Right);
    m_shortCutPanel->setBorderColor(Palette::color(Palette::FrameGrey));
    m_titlePanel = new Panel(this);
    layout->addWidget(m_shortCutPanel);
    layout->addWidget(m_titlePanel, 1);

    for (Panel *panel : {m_shortCutPanel, m_titlePanel}) {
        // Tracking makes the panels report moves without a pressed button, which the ring
        // colouring relies on.
        panel->setMouseTracking(true);
        connect(panel, &Panel::mouseDown, this,
                [this](Qt::MouseButton button, QPoint) { panelMouseDown(button); });
        connect(panel, &Panel::mouseMove, this,
                QuietHandler(this, &TMoxMenuButton::panelMouseMove));
    }

    SetEnabledForUser(true);
}

QAction *TMoxMenuButton::ActionMenuButton() const
{
    // The QPointer turns null when the bound action is destroyed, and the button's own action then
    // takes over.
    return m_actionMenuButton ? m_actionMenuButton.data() : m_ownAction;
}

void TMoxMenuButton::SetActionMenuButton(QAction *action)
{
    m_actionMenuButton = action ? action : m_ownAction;
}

void TMoxMenuButton::SetCaptionShortCut(const QString &text)
{
    m_captionShortCut = text;
    m_shortCutPanel->setCaption(text);
}

void TMoxMenuButton::SetCaptionTitle(const QString &text)
{
    m_captionTitle = text;
    m_titlePanel->setCaption(text);
}

void TMoxMenuButton::SetEnabledForUser(bool value)
{
    m_enabledForUser = value;
    // Backgrounds are set only when enabling; disabling keeps whatever backgrounds the panels had.
    if (value) {
        m_shortCutPanel->setColor(Palette::color(Palette::EditWhite));
        m_titlePanel->setColor(QApplication::palette().color(QPalette::Button));
    }
    const QColor text = value ? QColor(Qt::black) : Palette::color(Palette::FrameGrey);
    m_shortCutPanel->setCaptionColor(text);
    m_titlePanel->setCaptionColor(text);
    setTextFont(m_shortCutPanel, false);
    setTextFont(m_titlePanel, true);

    setRingWidth(2);
    setOuterFrame(false);
    setRingColor(Palette::color(Palette::MenuPageGrey));
    m_borderSelectionColor = Palette::color(Palette::MenuSelection);
    m_borderDeselectColor = Palette::color(Palette::MenuRingVisited);
    setBorderColor(Palette::color(Palette::MenuFrame));
    m_shortCutPanel->setBorderColor(Palette::color(Palette::MenuFrame));
}

void TMoxMenuButton::panelMouseDown(Qt::MouseButton button)
{
    // A failing command never takes the menu down.
    RunQuiet([&] {
        if (m_enabledForUser && button == Qt::LeftButton)
            ActionMenuButton()->trigger();
    });
}

void TMoxMenuButton::panelMouseMove()
{
    // A disabled or untitled button shows red under the pointer; an enabled button with a title
    // shows the selection colour.
    if (m_enabledForUser && !m_titlePanel->caption().isEmpty())
        setRingColor(m_borderSelectionColor);
    else
        setRingColor(Palette::color(Palette::Red));
}

void TMoxMenuButton::buttonMouseLeave()
{
    RunQuiet([&] { setRingColor(m_borderDeselectColor); });
}
