/*
 * Applies the program's common look to a finished window by walking its descendant widgets once
 * and restyling each by type. Edit fields get a frame, a focus colour and the Enter-key filter,
 * panels get the colour and themed rules, item views lose their frame, and buttons and labels get
 * the Arial font. Tool bars are handled after that pass, so their captions are recoloured against
 * the background they end up with. Design-time settings come from dynamic properties on the
 * widgets, and all the work runs inside RunQuiet.
 */
#include "common/formstyle.h"

#include "common/palette.h"
#include "data/runlogged.h"
#include "platform/rtl/colors.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// Enter in an edit field moves the focus on, as the auction's users are used to.
class EnterMovesFocus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses are examined; every other event passes through untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter both count; KeypadModifier is masked out because keypad Enter
        // carries it, while Enter with Shift, Ctrl or Alt passes through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // An open combo popup keeps Enter, so the combo can take the highlighted item.
        if (auto *combo = qobject_cast<QComboBox *>(widget);
            combo && combo->view() && combo->view()->isVisible())
            return false;
        QWidget *next = widget->nextInFocusChain();
        // Walks the focus chain to the next widget that takes Tab focus, is enabled, is visible in
        // the window and has no focus proxy; coming back round to the start widget means there is
        // no candidate.
        while (next && next != widget &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() ||
                !next->isVisibleTo(widget->window()) || next->focusProxy()))
            next = next->nextInFocusChain();
        if (next && next != widget)
            next->setFocus(Qt::TabFocusReason);
        // Consumes Enter even when no other widget can take the focus, so the field itself never
        // receives it.
        return true;
    }
};

void styleEditField(QWidget *edit, const char *typeName, QObject *enterFilter)
{
    bool ok = false;
    // A missing or non-integer property fails toInt, and any number other than FocusRed becomes
    // FocusYellow, so only those two focus colours ever appear.
    int focus = edit->property("focusColor").toInt(&ok);
    if (!ok || focus != Palette::FocusRed)
        focus = Palette::FocusYellow;
    edit->setProperty("focusColor", focus);
    const QString type = QString::fromLatin1(typeName);
    // The type name is the selector, and %1 appears twice, so one arg call fills both the normal
    // and the focus rule.
    edit->setStyleSheet(QStringLiteral("%1 { background-color: %2; border: 1px solid %3; }"
                                       " %1:focus { background-color: %4; }")
                            .arg(type, Palette::cssColor(Palette::EditWhite),
                                 Palette::cssColor(Palette::FrameGrey), Palette::cssColor(focus)));
    edit->installEventFilter(enterFilter);
    Palette::setArial(edit);
}

bool isPanel(QWidget *widget)
{
    auto *frame = qobject_cast<QFrame *>(widget);
    // Frame subclasses that are not panels are left out: labels, scroll areas (which include item
    // views and text edits), splitters and stacked widgets.
    return frame && !qobject_cast<QLabel *>(frame) && !qobject_cast<QAbstractScrollArea *>(frame) &&
           !qobject_cast<QSplitter *>(frame) && !qobject_cast<QStackedWidget *>(frame);
}

void stylePanel(QWidget *panel)
{
    bool hasColor = false;
    int color = panel->property("color").toInt(&hasColor);
    // Without a color property, the palette's window colour stands in, but only when the panel
    // paints its own background.
    if (!hasColor && panel->autoFillBackground()) {
        color = Rtl::windowsColorNumber(panel->palette().color(QPalette::Window));
        hasColor = true;
    }
    // Title blue on an ordinary panel becomes light blue in both the property and the palette,
    // with background filling turned on so it shows.
    if (hasColor && color == Palette::TitleBlue) {
        panel->setProperty("color", Palette::LightBlue);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Palette::color(Palette::LightBlue));
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    // An absent tag reads as 0, so an untagged panel is drawn themed.
    if (panel->property("tag").toInt() == 0) {
        panel->setProperty("visualStyle", QStringLiteral("themed"));
        // Themed means the desktop's plain look: a gradient set at design gives way.
        if (auto *ourPanel = qobject_cast<Panel *>(panel))
            ourPanel->clearGradient();
    }
}

// The tool bar's captions in the colour that reads on the background it paints, which the style
// may have changed (a themed bar on a navy frame shows the frame's colour).
void makeReadable(ToolBar *bar)
{
    const QColor background =
        bar->hasGradient()
            ? QColor::fromRgbF((bar->gradientTop().redF() + bar->gradientBottom().redF()) / 2,
                               (bar->gradientTop().greenF() + bar->gradientBottom().greenF()) / 2,
                               (bar->gradientTop().blueF() + bar->gradientBottom().blueF()) / 2)
            : bar->color();
    const QColor text = Palette::textColorFor(background);
    QPalette palette = bar->palette();
    // A command that is not usable keeps the style's dimmed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    bar->setPalette(palette);
}

} // namespace

void ApplyFormStyle(QWidget *form)
{
    if (!form)
        return;
    // The look is cosmetic: a failure leaves the window as it was designed.
    RunQuiet([&] {
        form->setContentsMargins(1, 1, 1, 1);
        // A window already maximised is sized to its screen, falling back to the primary screen.
        if (form->windowState() & Qt::WindowMaximized) {
            if (const QScreen *screen =
                    form->screen() ? form->screen() : QGuiApplication::primaryScreen())
                form->resize(screen->size());
        }
        auto *enterFilter =
            form->findChild<EnterMovesFocus *>(QString(), Qt::FindDirectChildrenOnly);
        if (!enterFilter)
            enterFilter = new EnterMovesFocus(form);

        // A file dialog that the form keeps is a window of its own with Qt's own keys: Enter in
        // its name field saves or opens, it does not move on to the file type.
        const auto fileDialogs = form->findChildren<QFileDialog *>();
        // File dialogs kept as children are skipped whole, including every widget inside them.
        const auto inFileDialog = [&fileDialogs](const QWidget *widget) {
            return std::any_of(fileDialogs.begin(), fileDialogs.end(),
                               [widget](const QFileDialog *d) { return d->isAncestorOf(widget); });
        };
        const auto widgets = form->findChildren<QWidget *>();
        // The checks below are independent, so a widget of several types gets each treatment: a
        // QDateTimeEdit is a spin box, so it gets the edit style as well as flat buttons.
        for (QWidget *widget : widgets) {
            if (inFileDialog(widget))
                continue;
            // A line edit inside a combo box or spin box is skipped, because its owner is styled
            // as a whole.
            if (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget->parent()) &&
                !qobject_cast<QAbstractSpinBox *>(widget->parent()))
                styleEditField(widget, "QLineEdit", enterFilter);
            if (qobject_cast<QTextEdit *>(widget))
                styleEditField(widget, "QTextEdit", enterFilter);
            if (qobject_cast<QAbstractSpinBox *>(widget))
                styleEditField(widget, "QAbstractSpinBox", enterFilter);
            if (auto *combo = qobject_cast<QComboBox *>(widget)) {
                styleEditField(combo, "QComboBox", enterFilter);
                combo->setProperty("flatButtons", true);
            }
            if (qobject_cast<QDateTimeEdit *>(widget))
                widget->setProperty("flatButtons", true);
            if (isPanel(widget))
                stylePanel(widget);
            if (auto *grid = qobject_cast<QAbstractItemView *>(widget))
                grid->setFrameShape(QFrame::NoFrame);
            if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget) ||
                qobject_cast<QLabel *>(widget))
                Palette::setArial(widget);
        }
        // Runs after the widget loop, so each bar's colours are read only once every panel has
        // been styled.
        const auto bars = form->findChildren<ToolBar *>();
        for (ToolBar *bar : bars)
            makeReadable(bar);
    });
}

void MaximizeForm(QWidget *form)
{
    if (!form)
        return;
    RunQuiet([&] {
        const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        // Position and size are set by hand as well as the maximised state, so the window fills
        // its screen from the top-left corner.
        form->move(0, 0);
        if (screen)
            form->resize(screen->size());
        // The OR keeps any other state flags the window already has.
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        form->raise();
        form->activateWindow();
    });
}

#include "formstyle.moc"
