#pragma once

#include <QColor>
#include <QFlags>
#include <QFrame>

// A panel: a colour or a vertical gradient, a caption in its own font and colour ("&" marks an
// accelerator, "&&" is a literal "&"), border lines on chosen sides and an inner padding that
// children keep clear of. From the edge inwards it may draw an outer frame line, a ring of its own
// colour and width, then the border lines (the inner frame); frame lines share the border colour.
// Mouse presses, moves, releases and the pointer leaving are reported as signals so that a
// window can make the panel a drag handle or a button. The colour lives in the palette's Window
// role and, as a Windows colour number, in the dynamic property "color", where the common window
// style reads and changes it.
class Panel : public QFrame
{
    Q_OBJECT

public:
    enum BorderSide { NoSides = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };
    Q_DECLARE_FLAGS(BorderSides, BorderSide)

    explicit Panel(QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);

    // A vertical gradient from the top colour to the bottom colour, painted instead of the colour.
    void setGradient(const QColor &top, const QColor &bottom);
    void clearGradient();
    bool hasGradient() const { return m_gradient; }
    QColor gradientTop() const { return m_gradientTop; }
    QColor gradientBottom() const { return m_gradientBottom; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Qt::Alignment captionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(Qt::Alignment alignment);
    QColor captionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor &color);

    BorderSides borderSides() const { return m_borderSides; }
    void setBorderSides(BorderSides sides);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // Pixels kept free inside the border lines.
    int padding() const { return m_padding; }
    void setPadding(int pixels);

    // A one-pixel line in the border colour around the whole edge, outside the ring.
    bool outerFrame() const { return m_outerFrame; }
    void setOuterFrame(bool on);
    // A band of ringWidth pixels all round between the outer frame and the border lines; 0 draws
    // none.
    int ringWidth() const { return m_ringWidth; }
    void setRingWidth(int pixels);
    QColor ringColor() const { return m_ringColor; }
    void setRingColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    void mouseDown(Qt::MouseButton button, QPoint position);
    void mouseMove(Qt::MouseButtons buttons, QPoint position);
    void mouseUp(Qt::MouseButton button, QPoint position);
    void doubleClicked();
    // The pointer has left the panel (moving onto one of its children is not leaving).
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateMargins();

    bool m_gradient = false;
    QColor m_gradientTop;
    QColor m_gradientBottom;
    QString m_caption;
    Qt::Alignment m_captionAlignment = Qt::AlignCenter;
    QColor m_captionColor = Qt::black;
    BorderSides m_borderSides = NoSides;
    QColor m_borderColor = QColor(64, 64, 64);
    int m_padding = 0;
    bool m_outerFrame = false;
    int m_ringWidth = 0; // pixels
    QColor m_ringColor = Qt::white;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Panel::BorderSides)
