#pragma once

#include <QColor>
#include <QWidget>

// A plain progress bar: a number of parts, of which some are complete. It fills that share of its
// width, rounded to a whole percent, in the bar colour over the background colour; no text.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    int totalParts() const { return m_totalParts; }
    // A changed total resets the parts complete to 0; a total below 0 counts as 0.
    void setTotalParts(int total);
    int partsComplete() const { return m_partsComplete; }
    // Clamped to 0 .. total.
    void setPartsComplete(int parts);
    // The share complete in whole percent; 0 while the total is 0.
    int percent() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor barColor() const { return m_barColor; }
    void setBarColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_totalParts = 100;
    int m_partsComplete = 0;
    QColor m_backgroundColor = Qt::white;
    QColor m_barColor = Qt::green;
};
