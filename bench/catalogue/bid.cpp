#include "bid.h"

#include "bidding/unMakebid.h"
#include "bidding/unViewSupply.h"
#include "common/unWarningMessage.h"
#include "data/unDataSetRoutines.h"
#include "data/unSession.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "lots/lotrows.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datagrid.h"
#include "support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One bid's road, in ms. The three steps are what the user waits for; the typing is the user's own
// time (the entry's handlers of the typed text run in it) and is left out of the total.
struct Road
{
    double toEntry = 0;     // F1 in the catalogue -> the bid entry shown, active, painted
    double typing = 0;      // amount, minimum and price filled in
    double placing = 0;     // F1 in the entry -> the bid stored, the broadcasts it caused handled
    double closing = 0;     // F12 -> the catalogue painted again, the lot carrying its mark
    double reloadFetch = 0; // the bid broadcast's lot reload: request, answer, decoding, filter
    double reloadViews = 0; // the same reload: the views that follow the new lots
    double wall = 0; // F1 in the catalogue -> painted, as the clock ran (the typing included)
    int reloads = 0;
    int blockLots = 0;
    double total() const { return toEntry + placing + closing; }
    double reload() const { return reloadFetch + reloadViews; }
};

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("?");
}

// A key as the user presses it: not spontaneous, so the application tries the shortcuts first.
void press(QWidget *widget, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

bool activate(QWidget *window)
{
    if (QApplication::activeWindow() != window)
        window->activateWindow();
    return waitForEvents([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Plays the user in the bid entry, which runs its own event loop inside the catalogue's F1: acts
// as soon as the entry has shown, and follows the datasets to time the broadcast's reload.
class BidScript : public QObject
{
public:
    BidScript(const QElapsedTimer &clock, TdmXBQClient &dm)
        : m_clock(clock)
    {
        Db::ClientDataSet &bids = dm.tblBidsFilteredKoper();
        // The merge of the broadcast bid row comes just before the handler that reloads the lots.
        const auto merged = [this] {
            if (m_armed)
                m_mergeStart = now();
        };
        connect(&bids, &Db::ClientDataSet::rowChanged, this, merged);
        connect(&bids, &Db::ClientDataSet::rowInserted, this, merged);
        // Connected before any window's model, so this runs before the views follow.
        connect(&dm.tblSupplyFilteredKoper(), &Db::ClientDataSet::dataReset, this, [this] {
            if (!m_armed || m_mergeStart < 0)
                return;
            m_fetchEnd = now();
            road.reloadFetch += m_fetchEnd - m_mergeStart;
        });
        // Connected after the data module's handler: the reload and its views are done.
        connect(&bids, &Db::ClientDataSet::afterApplyRow, this, [this] {
            if (!m_armed)
                return;
            if (m_fetchEnd >= 0) {
                road.reloadViews += now() - m_fetchEnd;
                ++road.reloads;
            }
            m_mergeStart = m_fetchEnd = -1;
            m_bidBroadcast = true;
        });
    }

    double now() const { return m_clock.nsecsElapsed() / 1e6; }

    void watchPaints(QWidget *viewport) { m_viewport = viewport; }
    int paints() const { return m_paints; }

    void arm(int lot, int wanted, double start)
    {
        road = {};
        failure.clear();
        ownAmount = 0;
        entryShown = false;
        m_lot = lot;
        m_wanted = wanted;
        m_start = start;
        m_mergeStart = m_fetchEnd = -1;
        m_bidBroadcast = false;
        m_armed = true;
    }
    void disarm() { m_armed = false; }
    double closeStart() const { return m_closeStart; }

    Road road;
    QString failure;
    int ownAmount = 0;
    bool entryShown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_viewport) {
            ++m_paints;
        } else if (event->type() == QEvent::Show && m_armed) {
            if (auto *entry = qobject_cast<TfrmMakeBid *>(watched); entry && !entryShown) {
                entryShown = true;
                // From the event loop, once the showing has finished.
                QMetaObject::invokeMethod(
                    this, [this, e = QPointer<TfrmMakeBid>(entry)] { actOn(e); },
                    Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<TfrmWarningMessage *>(watched)) {
                failure += box->memWarning->toPlainText().trimmed() + QLatin1Char(' ');
                QTimer::singleShot(0, box, [box] { box->close(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void actOn(const QPointer<TfrmMakeBid> &entry)
    {
        if (!entry || !activate(entry)) {
            failure += QStringLiteral("the bid entry did not become active ");
            if (entry)
                entry->close();
            return;
        }
        QApplication::processEvents(); // what the showing left to paint
        road.toEntry = now() - m_start;
        road.blockLots = entry->cxGridSupply->dataRowCount();

        const double typing = now();
        entry->edGewenstAantal->setText(QString::number(m_wanted));
        entry->edMinimumGewenst->setText(QStringLiteral("1"));
        entry->edPrijs->setText(QStringLiteral("10"));
        road.typing = now() - typing;

        const double placing = now();
        press(entry, Qt::Key_F1);
        if (!entry)
            return;
        ownAmount = entry->OwnBidAmount(m_lot);
        // Queued behind the answers of the bid, the broadcasts run before any key pressed now.
        if (!waitForEvents([this] { return m_bidBroadcast; }, 30000))
            failure += QStringLiteral("no broadcast of the bid ");
        QApplication::processEvents(); // the block totals' broadcast and what it queued
        road.placing = now() - placing;

        m_closeStart = now();
        press(entry, Qt::Key_F12);
        if (entry && entry->isVisible()) {
            failure += QStringLiteral("F12 did not close the bid entry ");
            entry->close();
        }
    }

    const QElapsedTimer &m_clock;
    QPointer<QWidget> m_viewport;
    int m_paints = 0;
    bool m_armed = false;
    int m_lot = 0;
    int m_wanted = 0;
    double m_start = 0;
    double m_closeStart = 0;
    double m_mergeStart = -1;
    double m_fetchEnd = -1;
    bool m_bidBroadcast = false;
};

// The display row of a bid-requested lot of the catalogue, not on the over-list, without an own
// bid: the bid passes every check and asks no question.
int freeBidRequestedRow(TfrmViewSupply &window)
{
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    for (int r = 0; r < grid->displayRowCount(); ++r) {
        const GridRowRef row = grid->displayRow(r);
        if (!row.isData())
            continue;
        const LotRowState lot = ReadLotRow(*grid, row.sourceRow);
        if (LotSalesChannel(lot) == SalesChannel::BidRequested && lot.status != 3 &&
            window.BidMark.mark(lot.lotId) == 0)
            return r;
    }
    return -1;
}

double worstOf(const std::vector<Road> &roads, double (*part)(const Road &))
{
    double worst = 0;
    for (const Road &road : roads)
        worst = std::max(worst, part(road));
    return worst;
}

} // namespace

bool benchBidFromCatalogue(int runs, double goalMs)
{
    TdmXBQClient &dm = *dmXBQClient;
    const int user = dm.Session().LoggedInUser()->UserID();
    // As the start opens them: the block totals and the user's bids, whose broadcast of a new bid
    // reloads the lots.
    RefreshDataSet(&dm.tblBiedPercentage());
    Db::ClientDataSet &bids = dm.tblBidsFilteredKoper();
    bids.close();
    dm.Session().PointAt(Follower::Bids, user);
    RefreshDataSet(&bids);

    QElapsedTimer clock;
    clock.start();
    BidScript script(clock, dm);
    qApp->installEventFilter(&script);

    // As OpenViewSupply prepares it.
    TfrmViewSupply window;
    window.ShowQuality = true;
    window.ShowBidPercentage = true;
    window.ShowRequested = true;
    window.LoadBidMarks();
    window.resize(1280, 900);
    window.show();
    DataGrid *grid = window.cxGridSupplyDBTableView1;
    script.watchPaints(grid->view()->viewport());
    const int lotsShown = grid->dataRowCount();

    const QString loadBefore = loadAverage();
    std::vector<Road> roads;
    QString failures;
    for (int run = 0; run < runs; ++run) {
        const int row = freeBidRequestedRow(window);
        if (row < 0) {
            failures += QStringLiteral("no bid-requested lot without a bid left; ");
            break;
        }
        grid->setFocusedDisplayRow(row);
        const int source = grid->focusedSourceRow();
        const int lot = grid->value(source, QStringLiteral("splid")).toInt();
        const int wanted = std::max(2, grid->value(source, QStringLiteral("splminamount")).toInt());
        if (!activate(&window)) {
            failures += QStringLiteral("the catalogue did not become active; ");
            break;
        }
        QApplication::processEvents();

        const double start = script.now();
        script.arm(lot, wanted, start);
        press(&window, Qt::Key_F1);
        const int paints = script.paints();
        const bool painted = waitForEvents([&] { return script.paints() > paints; }, 5000);
        const double end = script.now();
        script.disarm();

        Road road = script.road;
        road.closing = end - script.closeStart();
        road.wall = end - start;
        QString failure = script.failure;
        if (!script.entryShown)
            failure += QStringLiteral("the bid entry did not open ");
        if (script.ownAmount != -wanted)
            failure += QStringLiteral("own amount %1 ").arg(script.ownAmount);
        if (window.BidMark.mark(lot) != -1)
            failure += QStringLiteral("no mark ");
        if (!painted)
            failure += QStringLiteral("not painted ");
        if (grid->value(grid->focusedSourceRow(), QStringLiteral("splid")).toInt() != lot)
            failure += QStringLiteral("another lot focused ");
        if (!failure.isEmpty()) {
            failures += QStringLiteral("lot %1: %2; ").arg(lot).arg(failure.trimmed());
            continue;
        }
        roads.push_back(road);
    }
    const QString loadAfter = loadAverage();
    qApp->removeEventFilter(&script);

    std::printf("bid from the catalogue over %d lots shown (%zu of %d runs placed; goal < %.0f ms, "
                "the slowest run):\n",
                lotsShown, roads.size(), runs, goalMs);
    std::printf("  %-4s %9s %9s %9s %9s %9s %9s %7s %7s %9s %6s\n", "run", "to entry", "placing",
                "closing", "total", "reload", "(views)", "share", "typing", "wall", "block");
    for (size_t i = 0; i < roads.size(); ++i) {
        const Road &r = roads[i];
        std::printf("  %-4zu %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %6.0f%% %7.2f %9.1f %6d%s\n",
                    i + 1, r.toEntry, r.placing, r.closing, r.total(), r.reload(), r.reloadViews,
                    100 * r.reload() / r.total(), r.typing, r.wall, r.blockLots,
                    r.reloads == 1 ? "" : "  (reloads: not one)");
    }
    bool met = failures.isEmpty() && !roads.empty();
    if (!roads.empty()) {
        const auto slowest =
            std::max_element(roads.cbegin(), roads.cend(),
                             [](const Road &a, const Road &b) { return a.total() < b.total(); });
        met = met && slowest->total() < goalMs;
        std::printf("  slowest: %.1f ms (%s), of which %.1f ms reloading the lots (%.0f%%); "
                    "slowest steps: to entry %.1f, placing %.1f, closing %.1f ms\n",
                    slowest->total(), slowest->total() < goalMs ? "met" : "over", slowest->reload(),
                    100 * slowest->reload() / slowest->total(),
                    worstOf(roads, [](const Road &r) { return r.toEntry; }),
                    worstOf(roads, [](const Road &r) { return r.placing; }),
                    worstOf(roads, [](const Road &r) { return r.closing; }));
    }
    std::printf("  load average before %s, after %s\n", qPrintable(loadBefore),
                qPrintable(loadAfter));
    if (!failures.isEmpty())
        std::printf("  failed: %s\n", qPrintable(failures));
    return met;
}
