#include "platform/ui/griddatasetlink.h"

#include "platform/db/datasetmodel.h"
#include "platform/ui/datagrid.h"

void linkGridToDataSet(DataGrid *grid, Db::DataSetModel *model)
{
    grid->setModel(model);
    const auto followDataSet = [grid, model] {
        const int row = model->currentRow();
        if (row >= 0 && grid->focusedSourceRow() != row)
            grid->setFocusedSourceRow(row);
    };
    QObject::connect(grid, &DataGrid::focusedRowChanged, model,
                     [model](const GridRowRef &, const GridRowRef &current) {
                         if (current.isData() && current.sourceRow != model->currentRow())
                             model->setCurrentRow(current.sourceRow);
                     });
    QObject::connect(model, &Db::DataSetModel::currentRowChanged, grid, followDataSet);
    // The grid rebuilds on these first (it connected when given the model), then takes the
    // dataset's current row, since row numbers of the old rows mean nothing after a reload.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, followDataSet);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, followDataSet);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, grid, followDataSet);
    followDataSet();
}
