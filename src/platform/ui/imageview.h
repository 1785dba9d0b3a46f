#pragma once

#include <QColor>
#include <QLabel>

// A picture shown whole, scaled proportionally (up or down) to fill the view and centred on a
// background colour. The picture is the label's pixmap, so whatever fills a QLabel fills this.
class ImageView : public QLabel
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    void setBackground(const QColor &color);
    QColor background() const { return m_background; }
    bool hasPicture() const { return !pixmap().isNull() && pixmap().width() != 0; }
    // Where the picture is drawn, in the view's coordinates; empty without one.
    QRect pictureRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::transparent;
};
