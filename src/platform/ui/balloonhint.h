#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;

// A balloon hint inside a window: a rounded note with an optional header, an icon and a text of
// one or more lines, shown at a point of its owner window for a given time. Optionally it has a
// close button and rolls in from its top edge. A click on it or the mouse moving over it cancels
// it; so does showing it again elsewhere. Being a child of the owner, it never takes the focus.
class BalloonHint : public QWidget
{
    Q_OBJECT

public:
    explicit BalloonHint(QWidget *owner);

    void setCloseButton(bool on) { m_closeButton = on; }
    void setRollIn(bool on) { m_rollIn = on; }

    // Shows the balloon with its tip at point (owner coordinates), kept inside the owner; it is
    // cancelled after visibleMs (0: it stays until cancelled).
    void showAt(const QPoint &point, const QString &header, const QString &text, int visibleMs,
                const QPixmap &icon = QPixmap());
    void cancel();

    bool isShowing() const { return isVisible(); }
    QString header() const { return m_header; }
    QString text() const { return m_text; }
    QPoint anchor() const { return m_anchor; } // the point it was last shown at

signals:
    void clicked();
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void layOut();

    QLabel *m_headerLabel;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
    QToolButton *m_close;
    QTimer *m_timer;
    QVariantAnimation *m_roll;
    QString m_header;
    QString m_text;
    QPoint m_anchor;
    bool m_closeButton = false;
    bool m_rollIn = false;
};
