#pragma once

#include "platform/db/field.h"
#include "platform/db/fielddef.h"
#include "platform/db/filterexpression.h"
#include "platform/db/rowarena.h"
#include "platform/db/rowlayout.h"
#include "platform/db/serverlink.h"
#include "platform/net/paramlist.h"

#include <QCborMap>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

namespace Db {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class RowOp { Insert, Update, Delete };

// A position that survives other rows coming and going; 0 is no bookmark.
using Bookmark = quint32;

// An in-memory table of server rows: a provider dataset ("dmXBQ.apBidsFilteredKoper"), a stored
// procedure or a SQL query, reached through a ServerLink. Rows are kept compactly (RowLayout) and
// decoded straight from the answer. Changes are cached until applyUpdates() sends them through
// the provider as one server transaction. Provider broadcasts of rows that any client applied are
// merged in by key. A local filter hides rows on the client only.
//
// Every server call blocks until its answer; the server's error text comes back as an exception
// (std::exception), as do bad arguments (DataSetError); a failed call leaves the dataset as it was.
// Everything runs on the one UI thread.
class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Provider, Procedure, Query };

    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // --- What the dataset reads
    void setLink(ServerLink *link);
    ServerLink *link() const { return m_link; }
    Kind kind() const { return m_kind; }
    void setProviderName(const QString &name); // Kind::Provider
    const QString &providerName() const { return m_provider; }
    void setProcedureName(const QString &name); // Kind::Procedure
    const QString &procedureName() const { return m_procedure; }
    // A provider dataset: replaces the provider's query; otherwise makes this a query dataset.
    void setSqlText(const QString &sql);
    const QString &sqlText() const { return m_sql; }
    Net::ParamList &params() { return m_params; }
    const Net::ParamList &params() const { return m_params; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Provider broadcasts: when on, opening registers this dataset on its provider with the
    // provider filter (a condition in the server's syntax; empty: every changed row). A broadcast
    // for the row in an edit that changed something, or for a row with a change pending, waits
    // until the edit is cancelled or the change is applied or cancelled; the row in an edit that
    // changed nothing takes it at once, the edit included.
    void setBroadcastsEnabled(bool on) { m_broadcasts = on; }
    bool broadcastsEnabled() const { return m_broadcasts; }
    void setProviderFilter(const QString &filter) { m_providerFilter = filter; }
    const QString &providerFilter() const { return m_providerFilter; }
    // Registers again with the current provider filter, without reopening.
    void registerForBroadcasts();

    // --- Fields. Declared fields are what the dataset keeps of an answer (which must hold them);
    // without declarations the answer's own fields are taken at every open.
    void addField(const QString &name, FieldType type, int size = 0, bool key = false);
    void addLookupField(const QString &name, FieldType type, int size, const QString &keyField,
                        ClientDataSet *lookupDataSet, const QString &lookupKeyField,
                        const QString &lookupResultField);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int index) const { return m_fields.at(index); }
    int fieldIndex(QStringView name) const; // any case; -1 when absent
    Field field(int index) { return Field(this, index); }
    Field fieldByName(QStringView name); // throws DataSetError "Field 'x' not found"
    bool hasKeyFields() const;

    // --- Open and close
    void open();  // opens the rows (provider, procedure or query); outputs of a procedure are read
    void close(); // drops the rows and any pending change
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // All rows again for the same parameters; keeps the local filter and, by key, the current
    // row. Throws DataSetError while changes are pending (apply or cancel them first).
    void refresh();
    // Runs a procedure for its outputs only; the dataset stays closed.
    void execute();

    // --- Rows in the current (filtered) view
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cur; } // 0-based, -1 without rows
    void setRecNo(int position);        // clamped
    void first();
    void last();
    void next();  // past the last row sets eof()
    void prior(); // before the first row sets bof()
    bool eof() const;
    bool bof() const;

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark); // throws DataSetError for an invalid one

    // While disabled (calls nest) the item models do not follow; they reset when enabled again.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Exact search; fieldNames separated by ";", one value per field. Moves to the first match.
    bool locate(const QString &fieldNames, const QVariantList &values);
    // The position of the first match without moving; -1 when none.
    int findRow(const QString &fieldNames, const QVariantList &values) const;

    // --- Local filter (client only). setFilter throws DataSetError for a text that does not
    // parse or names an unknown field; the filter then stays as it was.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // --- Editing the current row
    DataSetState state() const { return m_state; }
    bool isModified() const { return m_modified; }
    void append();
    void edit();
    // Begins (or goes on with) an edit that counts as a change before any value is written: for
    // a change the user decides on first (a question, an input box). Broadcasts for the row wait
    // as for a changed edit, and a post sends the row even unchanged, with the row as it was read.
    void editAsRead();
    void post();
    void cancel();
    // Drops an edit of the row first; the deletion is sent with the row as it was read.
    void deleteRecord();
    // Moving to another row posts a changed row and cancels an unchanged one.
    void checkBrowseMode();

    // --- Cached updates
    int pendingUpdateCount() const;
    bool hasPendingUpdates() const { return pendingUpdateCount() > 0; }
    // Sends every pending insert, change and deletion through the provider as one server
    // transaction. On success each row takes the values the server holds (inserted keys filled
    // in), and afterInsertedRowReread fires once per inserted row, with that row current. On
    // failure it throws with the server's text and the pending changes stay as they were.
    void applyUpdates();
    // Back to the rows as last read from the server, with the broadcasts that waited for the
    // changes merged in.
    void cancelUpdates();

    // --- Server reads on the current row
    // Runs sql + "\n Where " + one equality per key field of the current row, joined by " AND ",
    // and copies every column that differs and that this dataset has into the row, without marking
    // it changed. No row: nothing changes. Without key fields: DataSetError "Prime Fields
    // required".
    void refetchRow(const QString &sql);
    // The value of a select of one blob column of one row (empty for null).
    QByteArray fetchBlob(const QString &sql);

    // --- Row values without moving (for item models); position in the current view
    bool isNull(int position, int field) const;
    QVariant value(int position, int field) const;
    QString displayText(int position, int field) const;

signals:
    void stateChanged(Db::DataSetState state);
    void currentChanged(int recNo);
    // A broadcast row was merged in; during the signal that row is current (in the browse state).
    void afterApplyRow(Db::RowOp op);
    // After an apply, an inserted row took the server's values (its key); the row is current.
    void afterInsertedRowReread();
    // A handler of the two signals above threw; the dataset caught it and carried on.
    void handlerFailed(const QString &message);
    // For item models; none while controls are disabled (dataReset follows enableControls).
    void dataReset();
    void rowChanged(int position);
    void rowAboutToBeInserted(int position);
    void rowInserted(int position);
    void rowAboutToBeRemoved(int position);
    void rowRemoved(int position);

private:
    friend class Field;
    enum class Status : quint8 { Unmodified, Modified, Inserted };
    struct Row
    {
        QByteArray data;
        Bookmark id = 0;
        Status status = Status::Unmodified;
    };
    struct Deleted
    {
        Bookmark id = 0;
        QByteArray original;
    };
    class RowReader;

    // clientdataset.cpp: fields, navigation, filter
    void rebuildLayout();
    void requireActive() const;
    const QByteArray &currentData() const; // edit buffer while editing; throws without a row
    const QByteArray *rowAt(int position) const;
    int rowIndexOf(Bookmark id) const;
    int viewPositionOfRow(int rowIndex) const;
    bool passesFilter(const QByteArray &data) const;
    void rebuildView(Bookmark keep);
    void setCurrent(int position, bool notify = true);
    void setState(DataSetState state);
    void notifyReset();
    FilterExpression::Resolver resolver() const;
    QVariant readValue(const QByteArray &data, int field) const;
    QVariant lookupValue(const QByteArray &data, int field) const;
    QList<int> fieldList(const QString &fieldNames) const;
    bool rowMatches(const QByteArray &data, const QList<int> &fields,
                    const QVariantList &values) const;
    QList<int> keyFieldIndexes() const;
    int findByKey(const QByteArray &data, const QList<int> &keys, const QList<int> &keysInOther,
                  const RowLayout &otherLayout) const;

    // clientdataset_edit.cpp: editing and cached updates
    void writeField(int field, const QVariant &value);
    void insertRow(Row row); // at the end, current when shown
    void removeRowAt(int rowIndex);
    void replaceRowData(int rowIndex, const QByteArray &data);
    void rowLeftView(int pos); // after m_view lost the row at pos

    // clientdataset_remote.cpp: server traffic
    QByteArray requestBytes(const QCborMap &message) const;
    QCborMap openRequest() const;
    void fetchRows();
    void loadAnswer(const QCborMap &request, std::vector<QByteArray> *rows, RowArena *arena,
                    QCborMap *rest);
    void readOutputs(const QCborMap &rest);
    QCborArray storedFieldsCbor() const;
    QCborArray rowCbor(const QByteArray &data) const;
    QString keyWhere() const;
    void handleBroadcast(const QString &provider, const QCborMap &message);
    void mergeBroadcastRow(RowOp op, const QByteArray &data, const RowLayout &layout,
                           const QList<int> &present, qint64 arrival = 0);
    bool holdsBroadcasts(int rowIndex) const;
    QString keyText(const QByteArray &data) const;
    QByteArray mergedColumns(int rowIndex, const QByteArray &data, const QList<int> &present) const;
    void releaseHeld(Bookmark id);
    template<typename Emit>
    void runHandler(Emit emitSignal);

    QPointer<ServerLink> m_link;
    QMetaObject::Connection m_broadcastConnection;
    Kind m_kind = Kind::Provider;
    QString m_provider;
    QString m_procedure;
    QString m_sql;
    Net::ParamList m_params;
    bool m_readOnly = false;
    bool m_broadcasts = false;
    QString m_providerFilter;

    QList<FieldDef> m_fields;
    int m_declaredCount =
        0; // fields declared by addField/addLookupField; the rest came with an answer
    RowLayout m_layout;

    std::vector<Row> m_rows;           // every row held, in order
    std::unique_ptr<RowArena> m_arena; // the bytes of the rows as read
    std::vector<int> m_view;           // indexes into m_rows of the rows the filter lets through
    std::vector<Deleted> m_deleted;
    QHash<Bookmark, QByteArray> m_originals; // rows changed since read: as read
    // Broadcasts for a row under a changed edit or with a change pending, in arrival order: they
    // wait until the edit is cancelled or the change is applied or cancelled, so that the row the
    // change was made on (and is sent with it) stays the row the user saw.
    struct HeldBroadcast
    {
        RowOp op;
        QByteArray data;
        QList<int> present;
    };
    QHash<Bookmark, std::vector<HeldBroadcast>> m_held;
    // The arrival (ServerLink) of the apply answer that last set or deleted a row, by the row's
    // key (a refresh keeps it). A broadcast the server sent before that answer is of an earlier
    // write (the writes run one after another): merged after the answer, it would put an older
    // row back.
    QHash<QString, qint64> m_answeredAt;
    Bookmark m_nextId = 1;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;

    DataSetState m_state = DataSetState::Inactive;
    QByteArray m_editBuffer;
    bool m_modified = false;
    int m_disableCount = 0;

    QString m_filterText;
    FilterExpression m_filter;
    bool m_filtered = false;
};

} // namespace Db
