/*
 * Builds a read-only list of keyboard shortcuts and shows it inside a bottom sheet. Each row shows
 * the action, with its keys as trailing text. open creates the sheet over the given window and
 * puts a fresh ShortcutsSheet in it. It hands the sheet the list as its scroll area and completes
 * once the sheet's open task finishes, ignoring the answer it carries.
 */
#include "screens/home/shortcuts_sheet.h"

#include "components/bottom_sheet.h"
#include "components/themed_item_delegate.h"
#include "components/themed_list_view.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace quorvane {

ShortcutsSheet::ShortcutsSheet(const QList<KeyboardShortcut> &shortcuts, QWidget *parent)
    : QWidget(parent)
    , m_list(new ThemedListView(this))
{
    setObjectName(QStringLiteral("shortcutsSheet"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 12);
    layout->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Keyboard shortcuts"), this);
    title->setObjectName(QStringLiteral("shortcutsTitle"));
    title->setContentsMargins(16, 0, 16, 0);
    TextStyle{20, QFont::Bold, theme.onColor}.applyTo(title);
    layout->addWidget(title);

    // Parented to the list, so the model is destroyed with it.
    auto *model = new QStandardItemModel(m_list);
    for (const KeyboardShortcut &shortcut : shortcuts) {
        auto *item = new QStandardItem(shortcut.what);
        // The keys go in a separate role, which the themed delegate draws at the row's trailing
        // edge.
        item->setData(shortcut.keys, ThemedItemDelegate::TrailingTextRole);
        // Screen readers hear keys then action as one string, so "Ctrl+K" with "Open palette"
        // reads "Ctrl+K: Open palette".
        item->setData(QString(shortcut.keys + QStringLiteral(": ") + shortcut.what), Qt::AccessibleTextRole);
        // Enabled only: rows cannot be selected or edited.
        item->setFlags(Qt::ItemIsEnabled);
        model->appendRow(item);
    }
    m_list->setObjectName(QStringLiteral("shortcutsList"));
    m_list->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    m_list->setUniformItemSizes(true);
    m_list->setModel(model);
    layout->addWidget(m_list, 1);
}

QCoro::Task<void> ShortcutsSheet::open(QWidget *anyWidgetInWindow, QList<KeyboardShortcut> shortcuts)
{
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("shortcutsBottomSheet"));
    auto *content = new ShortcutsSheet(shortcuts);
    sheet->setContent(content);
    sheet->setDraggable(0.75, 0.3, 0.9);
    sheet->setScrollArea(content->list());
    QCoro::Task<QVariant> closing = sheet->open();
    // The sheet's answer is not needed; the task just ends when the sheet closes.
    co_await std::move(closing);
}

} // namespace quorvane
