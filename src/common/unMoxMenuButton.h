#pragma once

#include "platform/ui/panel.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QAction;

// The large button of the main window's function-key menu: a narrow key box on the left ("F1")
// and a title area ("CATALOGUS"). A left press on either runs the bound command at once. A button
// that the user may not use shows grey texts, ignores presses and turns its ring red under the
// pointer.
class TMoxMenuButton : public Panel
{
    Q_OBJECT

public:
    static constexpr int ShortCutWidth = 37; // pixels

    explicit TMoxMenuButton(QWidget *parent = nullptr);

    // The command a left press runs. Never null: until one is set, and when the one set is
    // destroyed, it is a command without a handler owned by the button. Its handler catches its
    // own failures: an exception must not unwind through Qt's signal delivery.
    QAction *ActionMenuButton() const;
    void SetActionMenuButton(QAction *action);

    // Stored only; the ring shows them when the pointer next moves or leaves.
    QColor BorderSelectionColor() const { return m_borderSelectionColor; }
    void SetBorderSelectionColor(const QColor &color) { m_borderSelectionColor = color; }
    QColor BorderDeselectColor() const { return m_borderDeselectColor; }
    void SetBorderDeselectColor(const QColor &color) { m_borderDeselectColor = color; }

    QString CaptionShortCut() const { return m_captionShortCut; }
    void SetCaptionShortCut(const QString &text);
    QString CaptionTitle() const { return m_captionTitle; }
    void SetCaptionTitle(const QString &text);

    // Restyles the texts and puts the ring and its colours back to the menu's look.
    bool EnabledForUser() const { return m_enabledForUser; }
    void SetEnabledForUser(bool value);

    Panel *shortCutPanel() const { return m_shortCutPanel; }
    Panel *titlePanel() const { return m_titlePanel; }

private:
    void panelMouseDown(Qt::MouseButton button);
    void panelMouseMove();
    void buttonMouseLeave();

    Panel *m_shortCutPanel = nullptr; // child
    Panel *m_titlePanel = nullptr;    // child
    QAction *m_ownAction = nullptr;   // child; stands in while no other command is bound
    QPointer<QAction> m_actionMenuButton;
    bool m_enabledForUser = false;
    QString m_captionTitle;
    QString m_captionShortCut;
    QColor m_borderSelectionColor;
    QColor m_borderDeselectColor;
};
