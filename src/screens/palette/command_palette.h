#pragma once

#include "components/modal_overlay.h"
#include "models/palette_entry.h"
#include "providers/palette_search.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTimer;

namespace quorvane {

class PaletteListModel;
class ThemedListView;

// "Find anything": one field over the window and the results grouped under
// headings (clients, tickets, transactions, places and actions; the recent
// list while the field is empty), the first one current. Typing filters at
// once over what the holders hold; clients come from the backend's search
// the clients tab uses, 300 ms after the last keystroke, and only the answer
// to the search started last shows. Up and Down move, Enter opens, Escape
// closes and gives the keyboard back to where it was. The line under the
// field says how many results there are and whether clients are still being
// searched; screen readers hear it change.
class CommandPalette final : public ModalOverlay
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandPalette)

public:
    // Built once and opened again and again: it stays, hidden, over the
    // window between openings (Ctrl+K would otherwise build every widget and
    // lay out the window's top layer each time).
    explicit CommandPalette(QWidget *anyWidgetInWindow);
    ~CommandPalette() override;

    // Opens the palette afresh (empty field, the recent list read again, the
    // first result current, `places` as the places and actions offered now)
    // and answers the result chosen, or nothing when it was closed without
    // one. Do not touch the palette after awaiting: it may be gone.
    QCoro::Task<std::optional<PaletteEntry>> choose(QList<PaletteEntry> places);

    QLineEdit *field() const { return m_field; }
    ThemedListView *list() const { return m_list; }
    QLabel *countLine() const { return m_count; }
    PaletteListModel *model() const { return m_model; }
    QTimer *debounceTimer() const { return m_debounce; }
    // The result Enter opens now.
    std::optional<PaletteEntry> currentEntry() const;

    // "3 results", "No results, searching clients…", ...
    static QString countText(const PaletteResults &results, bool queryEmpty);

    // Folds the texts of the tickets and transactions the holders hold now
    // for the search every palette shares, as an opening would; lists folded
    // already are not folded again. Ten thousand transactions take a few
    // milliseconds: done ahead, they are not part of the first Ctrl+K.
    static void prepareSearch();

    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }
    QString accessibleFallbackName() const override { return QStringLiteral("Find anything"); }

protected:
    QRect panelGeometry() const override;
    void paintPanel(QPainter &painter, const QRect &panelRect) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void runPendingSearch();
    // Finds the results again; a changed query makes the first one current,
    // otherwise the current one stays current while it is still there.
    void redraw(bool queryChanged);
    void moveCurrent(int steps);
    void setCurrentRow(int row);
    void openRow(const QModelIndex &index);
    // Back to how a new palette starts.
    void reset(const QList<PaletteEntry> &places);
    static QCoro::Task<std::optional<PaletteEntry>> answerOf(QCoro::Task<QVariant> answering);

    QLineEdit *m_field;
    QLabel *m_count;
    ThemedListView *m_list;
    PaletteListModel *m_model;
    QTimer *m_debounce;
    // Shared by every opening: the lists' folded texts outlive one palette, so
    // Ctrl+K does not fold thousands of transactions again.
    PaletteSearch &m_search;
    // The last trimmed text handed to the client search ("" at start).
    QString m_lastQuery;
    // Open, or being opened: a closed palette ignores the holders' changes.
    bool m_active = false;
};

} // namespace quorvane
