#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class Panel;
class ProgressBar;

// The one progress window: a caption above a bar, borderless and on top of every other window.
// It keeps its own look; nothing passes it through the common window style.
class TfrmProgress : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{543, 66}; // client pixels

    explicit TfrmProgress(QWidget *parent = nullptr);

    Panel *pnlTitle = nullptr;
    Panel *pnlProgress = nullptr;
    ProgressBar *pbProgress = nullptr;

    // Shows the window on top, unless a dialog shown since it opened waits for the user: it then
    // shows again once the last such dialog has closed.
    void showAtTop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_waitingDialogs;
};

// Shows or updates the progress window while 0 < Max and Position < Max: the bar at Position of
// Max (Position clamped to 0 .. Max), the caption Text. Otherwise closes it, so a call with
// Position >= Max, or with Max <= 0, shows nothing. Returns at once and never raises.
void ShowProgress(int Max, int Position, const QString &Text);

// The progress window while one is open, otherwise nullptr.
TfrmProgress *frmProgress();
