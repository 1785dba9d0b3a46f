/*
 * Times each interaction with a freshly created catalogue window over the already opened lot
 * dataset, repeating the whole sequence once per run. Every step runs through timed(), which
 * includes the painting and layout it queued. The step times are kept per step, and only the
 * slowest run of each step is compared with the 100 ms goal. The window is created and deleted
 * inside the timed open and close steps, so each run starts from a new window.
 */
#include "window.h"

#include "bidding/unViewSupply.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double GoalMs = 100;

double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    // Without this, work the step queued for later would be charged to the next step or to none.
    QApplication::processEvents(); // what the step left to paint and lay out
    return t.nsecsElapsed() / 1e6;
}

} // namespace

bool benchCatalogueWindow(int runs)
{
    struct Step
    {
        const char *name;
        std::vector<double> times;
    };
    // The indexes steps[0] to steps[7] below rely on this order; the names are only printed.
    std::vector<Step> steps = {{"open (create, bind, filter, show)", {}},
                               {"filter: over-list", {}},
                               {"filter: active catalogue", {}},
                               {"group by cultivar", {}},
                               {"sort by price", {}},
                               {"expand all", {}},
                               {"F5 to a lot (search, focus)", {}},
                               {"close (layout saved)", {}}};
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        TfrmViewSupply *window = nullptr;
        steps[0].times.push_back(timed([&] {
            window = new TfrmViewSupply;
            window->resize(1280, 900);
            window->show();
        }));
        DataGrid *grid = window->cxGridSupplyDBTableView1;
        // Taken right after opening, before any filter click; it is printed and also picks the
        // last row's lot for F5.
        rows = grid->dataRowCount();
        steps[1].times.push_back(timed([&] { window->rzrbFilterOverlijst->click(); }));
        steps[2].times.push_back(timed([&] { window->rzrbFilterActieveCataloog->click(); }));
        steps[3].times.push_back(
            timed([&] { grid->groupBy(grid->columnByField(QStringLiteral("cultivarname"))); }));
        steps[4].times.push_back(timed([&] {
            grid->sortBy(grid->columnByField(QStringLiteral("splsaleprice")), Qt::DescendingOrder);
        }));
        steps[5].times.push_back(timed([&] { grid->expandAll(); }));
        // The lot at the end of the list, as F5 finds it once the number is typed.
        const int lot = grid->value(rows - 1, QStringLiteral("splid")).toInt();
        steps[6].times.push_back(timed([&] { window->FindLot(lot); }));
        // Left untimed, so the close step measures the window without grouping.
        grid->clearGrouping();
        steps[7].times.push_back(timed([&] {
            window->close();
            // Deleting inside the step charges the destruction to the close time too.
            delete window;
        }));
    }
    std::printf("catalogue window over %d lots shown (slowest of %d runs, goal < %.0f ms):\n", rows,
                runs, GoalMs);
    bool met = true;
    for (const Step &step : steps) {
        const double worst = *std::max_element(step.times.cbegin(), step.times.cend());
        met = met && worst < GoalMs;
        std::printf("  %-36s %8.1f ms%s\n", step.name, worst, worst < GoalMs ? "" : "  (over)");
    }
    return met;
}
