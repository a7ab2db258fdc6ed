/*
 * Turns PaletteResults into a flat list of rows and answers each view role on demand from the
 * stored PaletteEntry. setResults flattens the groups into rows. data formats the title, subtitle,
 * icon, colour and screen-reader name only when a role is asked for. rowOf finds a result again
 * after the rows are replaced. Each Row keeps the heading only on its group's first entry but the
 * group's name on every entry, so painting sees one heading per group while screen readers hear
 * the group on every row.
 */
#include "screens/palette/palette_list_model.h"

#include "screens/support/ticket_status_style.h"
#include "screens/wallet/wallet_list_model.h"
#include "theme/app_theme.h"
#include "theme/date_formats.h"

namespace quorvane {

namespace {

// Material icon name by kind. A top-up points down and any other transaction points up; places and
// actions use their own icon, or a chevron when they have none.
QString iconFor(const PaletteEntry &entry)
{
    switch (entry.kind) {
    case PaletteKind::client: return QStringLiteral("person");
    case PaletteKind::ticket: return QStringLiteral("support_agent");
    case PaletteKind::transaction:
        return entry.transactionType == TransactionType::topup ? QStringLiteral("arrow_downward")
                                                                : QStringLiteral("arrow_upward");
    case PaletteKind::place:
    case PaletteKind::action: return entry.icon.isEmpty() ? QStringLiteral("chevron_right") : entry.icon;
    }
    // Keeps every path returning for a value outside the listed kinds.
    return {};
}

// Transactions take the theme's success colour for a top-up and its error colour otherwise, and
// tickets take their status colour. The action keyed sign_out takes the error colour; everything
// else takes the accent.
QColor iconColorFor(const PaletteEntry &entry)
{
    const AppTheme theme = AppTheme::darkTheme();
    switch (entry.kind) {
    case PaletteKind::transaction:
        return entry.transactionType == TransactionType::topup ? theme.success : theme.error;
    case PaletteKind::ticket: return TicketStatusStyle::of(entry.ticketStatus).color;
    case PaletteKind::action: return entry.key == u"sign_out" ? theme.error : theme.primary;
    default: return theme.primary;
    }
}

// The kind prefix that accessibleNameFor puts before the title, e.g. "Ticket: ".
QString kindName(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::client: return QStringLiteral("Client");
    case PaletteKind::ticket: return QStringLiteral("Ticket");
    case PaletteKind::transaction: return QStringLiteral("Transaction");
    case PaletteKind::place: return QStringLiteral("Place");
    case PaletteKind::action: return QStringLiteral("Action");
    }
    return {};
}

} // namespace

PaletteListModel::PaletteListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PaletteListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString PaletteListModel::headingFor(PaletteGroupKind kind)
{
    switch (kind) {
    case PaletteGroupKind::recent: return QStringLiteral("Recent");
    case PaletteGroupKind::places: return QStringLiteral("Places and actions");
    case PaletteGroupKind::clients: return QStringLiteral("Clients");
    case PaletteGroupKind::tickets: return QStringLiteral("Tickets");
    case PaletteGroupKind::transactions: return QStringLiteral("Transactions");
    }
    return {};
}

QString PaletteListModel::subtitleFor(const PaletteEntry &entry)
{
    switch (entry.kind) {
    case PaletteKind::client: return entry.detail;
    case PaletteKind::ticket:
        // For id 12 with a status labelled Open, this gives "#12 · Open".
        return u'#' + QString::number(entry.id) + QStringLiteral(" · ") + TicketStatusStyle::of(entry.ticketStatus).label;
    case PaletteKind::transaction:
        return WalletListModel::amountText(entry.transaction()) + QStringLiteral(" · ") + formatMediumDate(entry.date);
    case PaletteKind::place:
    case PaletteKind::action: return entry.detail;
    }
    return {};
}

QString PaletteListModel::accessibleNameFor(const PaletteEntry &entry)
{
    QString name = kindName(entry.kind) + QStringLiteral(": ") + entry.title;
    // Carries the same facts as the subtitle, joined by commas instead of dots; places and actions
    // give their shortcut here instead of their detail.
    QString more;
    switch (entry.kind) {
    case PaletteKind::client: more = entry.detail; break;
    case PaletteKind::ticket:
        more = u'#' + QString::number(entry.id) + QStringLiteral(", ") + TicketStatusStyle::of(entry.ticketStatus).label;
        break;
    case PaletteKind::transaction:
        more = WalletListModel::amountText(entry.transaction()) + QStringLiteral(", ") + formatMediumDate(entry.date);
        break;
    case PaletteKind::place:
    case PaletteKind::action:
        more = entry.shortcut.isEmpty() ? QString() : QStringLiteral("shortcut ") + entry.shortcut;
        break;
    }
    // Nothing is appended when there is nothing more, so a place titled Home with no shortcut
    // reads just "Place: Home".
    if (!more.isEmpty())
        name += QStringLiteral(", ") + more;
    return name;
}

QVariant PaletteListModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid or out of range, e.g. one left from before a reset, gets an empty
    // QVariant instead of a read past the list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.entry.title;
    case Qt::AccessibleTextRole: return accessibleNameFor(row.entry);
    // The group's name is on every row, not only the first, so each result can announce its group.
    case Qt::AccessibleDescriptionRole: return row.group;
    case SubtitleRole: return subtitleFor(row.entry);
    case IconRole: return iconFor(row.entry);
    case IconColorRole: return iconColorFor(row.entry);
    case ShortcutRole: return row.entry.shortcut;
    case HeadingRole: return row.heading;
    // The whole entry, for the palette to open; wrapping it relies on the Q_DECLARE_METATYPE in
    // the header.
    case EntryRole: return QVariant::fromValue(row.entry);
    default: return {};
    }
}

void PaletteListModel::setResults(const PaletteResults &results)
{
    // The new list is built in full before the reset, so the view keeps seeing the old rows until
    // the new ones are swapped in at once.
    QList<Row> rows;
    rows.reserve(results.count());
    for (const PaletteGroup &group : results.groups) {
        const QString heading = headingFor(group.kind);
        bool first = true;
        for (const PaletteEntry &entry : group.entries) {
            // The heading goes only on the first entry and the group name on all of them: a group
            // of three clients gets headings "Clients", "", "".
            rows.append(Row{entry, first ? heading : QString(), heading});
            first = false;
        }
    }
    // A model reset clears the view's current index, so the current row has to be chosen again
    // afterwards; rowOf finds where a result now is.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PaletteListModel::rowOf(const PaletteEntry &entry) const
{
    // Linear scan where the first match wins. It matches by sameTarget rather than by row, so a
    // result found again after more typing is recognised even if its row moved.
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows.at(i).entry.sameTarget(entry))
            return i;
    }
    return -1;
}

} // namespace quorvane
