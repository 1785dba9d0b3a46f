/*
 * Saves and loads a grid's layout as an INI file through QSettings: columns, sort keys, grouping
 * and filter conditions. Writing goes to a ".new" file beside the target, which then replaces it.
 * Reading rejects files without the expected format version and fills missing fields with
 * defaults. Both functions report failure through an optional error string.
 */
#include "platform/ui/gridlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString formatKey = QStringLiteral("Grid/Format");
constexpr int formatVersion = 1;

// None and any value not listed map to "none"; summaryKind maps unknown names back to None, so the
// pair round-trips.
QString summaryKindName(GridSummary::Kind kind)
{
    switch (kind) {
    case GridSummary::Kind::Sum:
        return QStringLiteral("sum");
    case GridSummary::Kind::Count:
        return QStringLiteral("count");
    case GridSummary::Kind::None:
        break;
    }
    return QStringLiteral("none");
}

GridSummary::Kind summaryKind(const QString &name)
{
    if (name == u"sum")
        return GridSummary::Kind::Sum;
    if (name == u"count")
        return GridSummary::Kind::Count;
    return GridSummary::Kind::None;
}

// error may be null when the caller does not want the message.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool writeGridLayout(const QString &fileName, const GridLayoutState &state, QString *error)
{
    // Written beside the old file first, so a failed write keeps the old layout.
    const QString fresh = fileName + QStringLiteral(".new");
    // A leftover ".new" file is removed first, because QSettings would read its existing keys into
    // the new layout.
    QFile::remove(fresh);
    {
        QSettings ini(fresh, QSettings::IniFormat);
        ini.setValue(formatKey, formatVersion);
        ini.beginWriteArray(QStringLiteral("Columns"), int(state.columns.size()));
        for (int i = 0; i < state.columns.size(); ++i) {
            const GridLayoutState::Column &c = state.columns.at(i);
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Name"), c.name);
            ini.setValue(QStringLiteral("Caption"), c.caption);
            ini.setValue(QStringLiteral("Field"), c.fieldName);
            ini.setValue(QStringLiteral("Width"), c.width);
            ini.setValue(QStringLiteral("Visible"), c.visible);
            ini.setValue(QStringLiteral("Position"), c.position);
            ini.setValue(QStringLiteral("Summary"), summaryKindName(c.summary.kind));
            ini.setValue(QStringLiteral("SummaryFormat"), c.summary.format);
        }
        ini.endArray();
        ini.beginWriteArray(QStringLiteral("Sort"), int(state.sort.size()));
        for (int i = 0; i < state.sort.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Column"), state.sort.at(i).column);
            // Sort order is stored as the bool Descending.
            ini.setValue(QStringLiteral("Descending"),
                         state.sort.at(i).order == Qt::DescendingOrder);
        }
        ini.endArray();
        ini.beginWriteArray(QStringLiteral("Grouping"), int(state.grouping.size()));
        for (int i = 0; i < state.grouping.size(); ++i) {
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Column"), state.grouping.at(i));
        }
        ini.endArray();
        // The join is stored as the text "or" or "and".
        ini.setValue(QStringLiteral("Filter/Join"), state.filter.join == GridFilter::Join::Or
                                                        ? QStringLiteral("or")
                                                        : QStringLiteral("and"));
        ini.beginWriteArray(QStringLiteral("FilterConditions"),
                            int(state.filter.conditions.size()));
        for (int i = 0; i < state.filter.conditions.size(); ++i) {
            const GridFilterCondition &c = state.filter.conditions.at(i);
            ini.setArrayIndex(i);
            ini.setValue(QStringLiteral("Column"), c.column);
            ini.setValue(QStringLiteral("Op"), c.op == GridFilterCondition::Op::Like
                                                   ? QStringLiteral("like")
                                                   : QStringLiteral("equal"));
            ini.setValue(QStringLiteral("Value"), c.value);
        }
        ini.endArray();
        ini.sync();
        // Either a reported status error or a missing file counts as failure; the partial file is
        // removed and the old layout stays.
        if (ini.status() != QSettings::NoError || !QFileInfo::exists(fresh)) {
            QFile::remove(fresh);
            setError(error, QStringLiteral("cannot write %1").arg(fileName));
            return false;
        }
    }
    // The old file is removed first because QFile::rename does not overwrite an existing target;
    // on failure the fresh file is dropped.
    if ((QFileInfo::exists(fileName) && !QFile::remove(fileName)) ||
        !QFile::rename(fresh, fileName)) {
        QFile::remove(fresh);
        setError(error, QStringLiteral("cannot replace %1").arg(fileName));
        return false;
    }
    return true;
}

std::optional<GridLayoutState> readGridLayout(const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    // Checked before opening, since QSettings on a missing file gives empty settings without an
    // error status.
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        setError(error, QStringLiteral("%1 does not exist or cannot be read").arg(fileName));
        return std::nullopt;
    }
    QSettings ini(fileName, QSettings::IniFormat);
    // A missing format key reads as 0, so an INI file without it is rejected as not a layout.
    if (ini.status() != QSettings::NoError || ini.value(formatKey).toInt() != formatVersion) {
        setError(error, QStringLiteral("%1 is not a grid layout").arg(fileName));
        return std::nullopt;
    }
    GridLayoutState state;
    const int columns = ini.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < columns; ++i) {
        ini.setArrayIndex(i);
        GridLayoutState::Column c;
        c.name = ini.value(QStringLiteral("Name")).toString();
        c.caption = ini.value(QStringLiteral("Caption")).toString();
        c.fieldName = ini.value(QStringLiteral("Field")).toString();
        // Negative widths clamp to 0; a missing Visible defaults to true, and a missing Position
        // to the array index.
        c.width = qMax(0, ini.value(QStringLiteral("Width")).toInt());
        c.visible = ini.value(QStringLiteral("Visible"), true).toBool();
        c.position = ini.value(QStringLiteral("Position"), i).toInt();
        c.summary.kind = summaryKind(ini.value(QStringLiteral("Summary")).toString());
        c.summary.format = ini.value(QStringLiteral("SummaryFormat")).toString();
        // Columns without a name are dropped, so state.columns can be shorter than the stored
        // array.
        if (!c.name.isEmpty())
            state.columns.append(c);
    }
    ini.endArray();
    const int sorts = ini.beginReadArray(QStringLiteral("Sort"));
    for (int i = 0; i < sorts; ++i) {
        ini.setArrayIndex(i);
        // A missing Descending reads false, which means ascending; entries are kept even with
        // empty column names.
        state.sort.append({ini.value(QStringLiteral("Column")).toString(),
                           ini.value(QStringLiteral("Descending")).toBool() ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder});
    }
    ini.endArray();
    const int groups = ini.beginReadArray(QStringLiteral("Grouping"));
    for (int i = 0; i < groups; ++i) {
        ini.setArrayIndex(i);
        state.grouping.append(ini.value(QStringLiteral("Column")).toString());
    }
    ini.endArray();
    // Anything other than "or" reads as And.
    state.filter.join = ini.value(QStringLiteral("Filter/Join")).toString() == u"or"
                            ? GridFilter::Join::Or
                            : GridFilter::Join::And;
    const int conditions = ini.beginReadArray(QStringLiteral("FilterConditions"));
    for (int i = 0; i < conditions; ++i) {
        ini.setArrayIndex(i);
        GridFilterCondition c;
        c.column = ini.value(QStringLiteral("Column")).toString();
        // Any Op other than "like" reads as Equal.
        c.op = ini.value(QStringLiteral("Op")).toString() == u"like"
                   ? GridFilterCondition::Op::Like
                   : GridFilterCondition::Op::Equal;
        c.value = ini.value(QStringLiteral("Value")).toString();
        state.filter.conditions.append(c);
    }
    ini.endArray();
    return state;
}
