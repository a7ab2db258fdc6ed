/*
 * Serves the notification sheet's rows to the list view through custom roles. The highlighted
 * notification is held by id rather than by row, so it survives resets and removals. Rows are
 * replaced only when the incoming list differs.
 */
#include "components/notification_list_model.h"

#include "components/notification_tile.h"

#include <QDateTime>

namespace quorvane {

namespace {

// Parts read as sentences: a full stop between them unless one ends a part already.
QString sentences(const QStringList &parts)
{
    QString out;
    for (const QString &part : parts) {
        // Empty parts are skipped, so a missing message adds no stray full stop: {"Paid", "", "3m
        // ago"} gives "Paid. 3m ago".
        if (part.isEmpty())
            continue;
        if (!out.isEmpty()) {
            const QChar last = out.back();
            // "Done!" then "2h ago" gives "Done! 2h ago", while "Done" gives "Done. 2h ago".
            out += (last == u'.' || last == u'!' || last == u'?') ? QStringLiteral(" ") : QStringLiteral(". ");
        }
        out += part;
    }
    return out;
}

} // namespace

NotificationListModel::NotificationListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int NotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and child indexes, so the row lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppNotification &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString(row.title() + QStringLiteral(". ") + row.message());
    case Qt::AccessibleTextRole:
        // What the tile shows, its time included.
        return sentences({row.title(), row.message(),
                          NotificationTile::formatTimestamp(row.timestamp(), QDateTime::currentDateTime())});
    case IdRole:
        return row.id();
    case TitleRole:
        return row.title();
    case MessageRole:
        return row.message();
    case TypeKeyRole:
        return notificationTypeKey(row.type());
    case HighlightedRole:
        // False when no id is set; otherwise true only for the row whose id matches.
        return m_highlighted && row.id() == *m_highlighted;
    default:
        return {};
    }
}

void NotificationListModel::setNotifications(const QList<AppNotification> &notifications)
{
    // An equal list skips the reset, so a refresh that brings the same data leaves the view's
    // current row alone.
    if (notifications == m_rows)
        return;
    beginResetModel();
    m_rows = notifications;
    endResetModel();
}

void NotificationListModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void NotificationListModel::setHighlightedId(std::optional<qint64> id)
{
    if (id == m_highlighted)
        return;
    m_highlighted = id;
    // The highlight can move between any two rows, so every row is reported, for HighlightedRole
    // only. An empty list has no valid range to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightedRole});
}

int NotificationListModel::highlightedRow() const
{
    if (!m_highlighted)
        return -1;
    // A linear scan by id. It gives -1 when no id is set or no row holds it.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id() == *m_highlighted)
            return row;
    }
    return -1;
}

} // namespace quorvane
