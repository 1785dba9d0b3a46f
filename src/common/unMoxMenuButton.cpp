#include "common/unMoxMenuButton.h"

#include "platform/rtl/colors.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>

namespace {

constexpr int White = 16777215;
constexpr int Grey = 8421504;           // 128,128,128
constexpr int Red = 255;                // the ring of a button that may not be used
constexpr int PageColor = 16119543;     // 247,246,245: the ring blends into the menu page
constexpr int DarkFrame = 5460819;      // 83,83,83
constexpr int SelectionBlue = 16749459; // 147,147,255
constexpr int NearWhite = 16317178;     // 250,250,248

QColor bgr(int number)
{
    return Rtl::windowsColor(number);
}

void setTextFont(Panel *panel, bool addBold)
{
    QFont font = panel->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(10);
    if (addBold)
        font.setBold(true);
    panel->setFont(font);
}

} // namespace

TMoxMenuButton::TMoxMenuButton(QWidget *parent)
    : Panel(parent)
    , m_ownAction(new QAction(this))
{
    m_actionMenuButton = m_ownAction;

    setRingWidth(1);
    setOuterFrame(true);
    setBorderSides(AllSides);
    setRingColor(bgr(NearWhite));
    setBorderColor(bgr(Grey));
    m_borderSelectionColor = bgr(Red);
    m_borderDeselectColor = bgr(NearWhite);
    connect(this, &Panel::mouseLeave, this, &TMoxMenuButton::buttonMouseLeave);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_shortCutPanel = new Panel(this);
    m_shortCutPanel->setFixedWidth(ShortCutWidth);
    m_shortCutPanel->setColor(bgr(White));
    m_shortCutPanel->setBorderSides(Right);
    m_shortCutPanel->setBorderColor(bgr(Grey));
    m_titlePanel = new Panel(this);
    layout->addWidget(m_shortCutPanel);
    layout->addWidget(m_titlePanel, 1);

    for (Panel *panel : {m_shortCutPanel, m_titlePanel}) {
        panel->setMouseTracking(true);
        connect(panel, &Panel::mouseDown, this,
                [this](Qt::MouseButton button, QPoint) { panelMouseDown(button); });
        connect(panel, &Panel::mouseMove, this, [this] { panelMouseMove(); });
    }

    SetEnabledForUser(true);
}

QAction *TMoxMenuButton::ActionMenuButton() const
{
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
    if (value) {
        m_shortCutPanel->setColor(bgr(White));
        m_titlePanel->setColor(QApplication::palette().color(QPalette::Button));
    }
    const QColor text = value ? QColor(Qt::black) : bgr(Grey);
    m_shortCutPanel->setCaptionColor(text);
    m_titlePanel->setCaptionColor(text);
    setTextFont(m_shortCutPanel, false);
    setTextFont(m_titlePanel, true);

    setRingWidth(2);
    setOuterFrame(false);
    setRingColor(bgr(PageColor));
    m_borderSelectionColor = bgr(SelectionBlue);
    m_borderDeselectColor = bgr(NearWhite);
    setBorderColor(bgr(DarkFrame));
    m_shortCutPanel->setBorderColor(bgr(DarkFrame));
}

void TMoxMenuButton::panelMouseDown(Qt::MouseButton button)
{
    try {
        if (m_enabledForUser && button == Qt::LeftButton)
            ActionMenuButton()->trigger();
    } catch (...) {
        // A failing command never takes the menu down.
    }
}

void TMoxMenuButton::panelMouseMove()
{
    try {
        if (m_enabledForUser && !m_titlePanel->caption().isEmpty())
            setRingColor(m_borderSelectionColor);
        else
            setRingColor(bgr(Red));
    } catch (...) {
    }
}

void TMoxMenuButton::buttonMouseLeave()
{
    try {
        setRingColor(m_borderDeselectColor);
    } catch (...) {
    }
}
