/*
 * Implements the shared frame of the small modal boxes by placing its pieces at computed
 * geometries rather than through a layout. An optional frame panel covers the whole box, the title
 * panel is inset by the frame width, and the tool bar sits directly under the title. resizeEvent
 * repeats the same arithmetic so the pieces follow the box, and content() adds a child widget at
 * contentRect for the box's controls. The OK and cancel commands store the result in m_confirmed
 * before closing, and confirmed() reports it afterwards.
 */
#include "common/dialogframe.h"

#include "common/chrome.h"
#include "common/palette.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kButtonGap = 12; // pixels between the OK and cancel buttons

// The standard icon where the design gives none.
CommandLook withIcon(CommandLook look, const QIcon &standard)
{
    // look arrives by value, so filling in the icon never changes the Design the box keeps.
    if (look.icon.isNull())
        look.icon = standard;
    return look;
}

} // namespace

DialogFrame::DialogFrame(const Design &design, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_design(design)
{
    const int width = design.size.width();
    const int border = design.frameWidth;
    setFixedSize(design.size);
    // Centred on the box's screen by half its size; without a screen the box stays where Qt placed
    // it.
    if (QScreen *s = screen())
        move(s->geometry().center() - QPoint(width / 2, design.size.height() / 2));

    if (border > 0) {
        RzPanel1 = new Panel(this);
        // Covers the whole box and is made before the title and the tool bar, so those later
        // siblings paint over it everywhere except the border width.
        RzPanel1->setGeometry(rect());
        RzPanel1->setBorderSides(Panel::AllSides);
        RzPanel1->setBorderColor(design.frameColor);
        RzPanel1->setProperty("tag", 1); // keeps its look under the common style
    }

    // The caption starts empty.
    pnlTitle = Chrome::buildTitlePanel(this, QString(), Chrome::Gradient::None, design.titleHeight,
                                       design.titlePixels);
    pnlTitle->setGeometry(border, border, width - 2 * border, design.titleHeight);
    // Only draggable designs connect the title's mouse signals; titledBox turns this off, so the
    // title of those boxes ignores the mouse.
    if (design.draggable) {
        connect(pnlTitle, &Panel::mouseDown, this, &DialogFrame::pnlTitleMouseDown);
        // The lambdas drop the signal arguments that the drag handlers do not take.
        connect(pnlTitle, &Panel::mouseMove, this,
                [this](Qt::MouseButtons, QPoint position) { pnlTitleMouseMove(position); });
        connect(pnlTitle, &Panel::mouseUp, this,
                [this](Qt::MouseButton button, QPoint) { pnlTitleMouseUp(button); });
    }

    ActionList1 = new ActionList(this);
    tbBranchMarket = new ToolBar(this);
    tbBranchMarket->setGeometry(border, border + design.titleHeight, width - 2 * border,
                                ToolBarHeight);
    // The lambda calls acOKExecute when the command runs, so an override in a derived box handles
    // OK; btnOk receives the created button.
    acOK = addCommand(
        ActionList1, tbBranchMarket,
        withIcon(design.ok, style()->standardIcon(QStyle::SP_DialogOkButton)), this,
        [this] { acOKExecute(); }, &btnOk);
    tbBranchMarket->addSpacer(kButtonGap);
    acCancel =
        addCommand(ActionList1, tbBranchMarket,
                   withIcon(design.cancel, style()->standardIcon(QStyle::SP_DialogCancelButton)),
                   this, &DialogFrame::acCancelExecute, &btnCancel);
}

void DialogFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int border = m_design.frameWidth;
    if (RzPanel1)
        RzPanel1->setGeometry(rect());
    // Uses width() rather than the designed size, so the pieces follow any size the box is given.
    pnlTitle->setGeometry(border, border, width() - 2 * border, m_design.titleHeight);
    tbBranchMarket->setGeometry(border, border + m_design.titleHeight, width() - 2 * border,
                                ToolBarHeight);
    if (m_content)
        m_content->parentWidget()->setGeometry(contentRect());
}

QVBoxLayout *DialogFrame::content()
{
    // Made on first use; a box that places its controls at contentRect itself never gets this
    // extra widget.
    if (!m_content) {
        auto *area = new QWidget(this);
        area->setGeometry(contentRect());
        m_content = new QVBoxLayout(area);
        m_content->setContentsMargins(0, 0, 0, 0);
        m_content->setSpacing(0);
    }
    return m_content;
}

DialogFrame::Design DialogFrame::titledBox(QSize size, int frameWidth)
{
    Design d;
    d.size = size;
    d.frameWidth = frameWidth;
    d.titleHeight = Chrome::TitleHeight;
    d.titlePixels = Palette::SmallTitlePixels;
    d.draggable = false;
    d.ok = {QStringLiteral("F2 : OK"), {QKeySequence(Qt::Key_F2)}, {}};
    d.cancel = {QStringLiteral("F12 : ANNULEREN"),
                {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                {}};
    return d;
}

QRect DialogFrame::contentRect() const
{
    const int border = m_design.frameWidth;
    const int top = border + m_design.titleHeight + ToolBarHeight;
    // Frame width 1, title 45 and tool bar 29 give top 75, so a box 200 high gets a content height
    // of 200 - 1 - 75 = 124.
    return QRect(border, top, width() - 2 * border, height() - border - top);
}

void DialogFrame::confirm()
{
    m_confirmed = true;
    // The result is set before close, so anything reacting to the close already sees it.
    close();
}

void DialogFrame::acOKExecute()
{
    confirm();
}

void DialogFrame::acCancelExecute()
{
    m_confirmed = false;
    close();
}

void DialogFrame::pnlTitleMouseDown(Qt::MouseButton button, QPoint position)
{
    // The drag state lives in m_titleDrag; these three handlers only forward the title panel's
    // mouse events to it.
    m_titleDrag.mouseDown(button, position);
}

void DialogFrame::pnlTitleMouseMove(QPoint position)
{
    m_titleDrag.mouseMove(position);
}

void DialogFrame::pnlTitleMouseUp(Qt::MouseButton button)
{
    m_titleDrag.mouseUp(button);
}

QLabel *DialogFrame::addPrompt()
{
    auto *label = new QLabel(this);
    label->setFont(Palette::arial(Palette::FieldPixels, true));
    return label;
}

QLineEdit *DialogFrame::addEntryField()
{
    auto *field = new QLineEdit(this);
    field->setFont(Palette::arial(Palette::FieldPixels));
    // Records the focus colour in the property the form style reads; the style sheet below paints
    // the same yellow on focus directly.
    field->setProperty("focusColor", Palette::FocusYellow);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; }"
                       " QLineEdit:focus { background-color: %2; }")
            .arg(Palette::cssColor(Palette::FrameGrey), Palette::cssColor(Palette::FocusYellow)));
    return field;
}
