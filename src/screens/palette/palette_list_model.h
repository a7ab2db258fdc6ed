#pragma once

#include "models/palette_entry.h"
#include "providers/palette_search.h"

#include <QAbstractListModel>
#include <QList>

Q_DECLARE_METATYPE(quorvane::PaletteEntry)

namespace quorvane {

// The palette's results as rows: one row per result, in the order of their
// groups. The group's heading is painted above the group's first row (it is
// part of that row, not a row of its own), so Up and Down, Tab and screen
// readers only ever stop on results.
class PaletteListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaletteListModel)

public:
    enum Role {
        SubtitleRole = Qt::UserRole + 1,
        IconRole,
        IconColorRole,
        ShortcutRole,
        // The group's heading on the group's first row, else "".
        HeadingRole,
        EntryRole,
    };

    explicit PaletteListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setResults(const PaletteResults &results);
    const PaletteEntry &entryAt(int row) const { return m_rows.at(row).entry; }
    // The row of a result that opens the same as `entry`, or -1.
    int rowOf(const PaletteEntry &entry) const;

    static QString headingFor(PaletteGroupKind kind);
    // What the row says under its title: an e-mail, "#12 · Open", "+$25.00 · Mar 3, 2025", "Store".
    static QString subtitleFor(const PaletteEntry &entry);
    // What a screen reader says for the row: its kind and its text, e.g.
    // "Client: Ann Lee, ann@example.com".
    static QString accessibleNameFor(const PaletteEntry &entry);

private:
    struct Row
    {
        PaletteEntry entry;
        QString heading;
        QString group;
    };
    QList<Row> m_rows;
};

} // namespace quorvane
