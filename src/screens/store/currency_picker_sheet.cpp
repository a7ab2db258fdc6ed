/*
 * Shows the currency list in a draggable bottom sheet and resolves, as a coroutine, to the chosen
 * Currency or to nothing. CurrencyListModel supplies heading and currency rows, and
 * CurrencyDelegate paints each row only from the model's roles. Activating a currency row ends the
 * sheet with that row's code. After the sheet answers, open() looks the code up again in
 * storeCurrencies().
 */
#include "screens/store/currency_picker_sheet.h"

#include "components/bottom_sheet.h"
#include "components/themed_item_delegate.h"
#include "components/themed_list_view.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// A heading in small grey capitals, or a currency: the symbol large at the
// left, the code with the name under it, a check mark on the current one.
class CurrencyDelegate final : public ThemedItemDelegate
{
public:
    using ThemedItemDelegate::ThemedItemDelegate;

protected:
    int rowHeight(const QModelIndex &index) const override
    {
        // Headings are 36 px tall and currency rows 60 px.
        return index.data(CurrencyListModel::IsHeadingRole).toBool() ? 36 : 60;
    }

    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override
    {
        const AppTheme theme = AppTheme::darkTheme();
        if (index.data(CurrencyListModel::IsHeadingRole).toBool()) {
            painter->setFont(theme.font(12, QFont::DemiBold));
            painter->setPen(theme.textMuted);
            // The heading is inset 20 px on each side and 12 px from the top, so its text sits low
            // in its 36 px row, next to the first currency under it.
            painter->drawText(rect.adjusted(20, 12, -20, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString());
            return;
        }
        // The symbol gets a fixed 48 px column, starting 20 px into the row, at full row height.
        const QRect symbolRect(rect.left() + 20, rect.top(), 48, rect.height());
        painter->setFont(theme.font(22, QFont::DemiBold));
        painter->setPen(theme.onColor);
        const QString symbol = index.data(CurrencyListModel::SymbolRole).toString();
        // Long symbols are elided to the 48 px column so they never run into the code text.
        painter->drawText(symbolRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(symbol, Qt::ElideRight, symbolRect.width()));
        // With a row from x 0 to 399, the symbol column ends at 67, so the text starts at 79 and
        // is 399 - 56 - 79 = 264 px wide; the 56 px left at the right holds the check mark.
        const int textLeft = symbolRect.right() + 12;
        const QRect codeRect(textLeft, rect.top() + 10, rect.right() - 56 - textLeft, 22);
        painter->setFont(theme.font(15, QFont::DemiBold));
        painter->drawText(codeRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(CurrencyListModel::CodeRole).toString());
        painter->setFont(theme.font(13, QFont::Normal));
        painter->setPen(theme.textSecondary);
        painter->drawText(codeRect.translated(0, 20), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(CurrencyListModel::NameRole).toString());
        if (index.data(CurrencyListModel::CurrentRole).toBool()) {
            // The pixmap is rendered at the painter device's pixel ratio so the 24 px mark stays
            // sharp. It is placed from right() - 44 to right() - 20 and centred vertically.
            const QPixmap check = materialIconPixmap(QStringLiteral("check"), theme.primary, 24,
                                                     painter->device()->devicePixelRatioF());
            painter->drawPixmap(rect.right() - 44, rect.center().y() - 12, check);
        }
    }
};

} // namespace

QCoro::Task<std::optional<Currency>> CurrencyPickerSheet::open(QWidget *anyWidgetInWindow, QString currentCode)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("currencySheet"));
    sheet->setAccessibleName(QStringLiteral("Select Currency"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("Select Currency"), content);
    title->setObjectName(QStringLiteral("currencySheetTitle"));
    title->setFont(theme.font(18, QFont::Bold));
    title->setContentsMargins(20, 4, 20, 4);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, theme.onColor);
    title->setPalette(palette);
    layout->addWidget(title);

    auto *list = new ThemedListView(content);
    list->setObjectName(QStringLiteral("currencyList"));
    list->setAccessibleName(QStringLiteral("Currencies"));
    // The list owns the model, so the model lives exactly as long as the list inside the sheet.
    auto *model = new CurrencyListModel(currentCode, list);
    list->setModel(model);
    list->setItemDelegate(new CurrencyDelegate(list));
    layout->addWidget(list, 1);

    sheet->setContent(content);
    sheet->setDraggable(0.7, 0.4, 0.95);
    sheet->setScrollArea(list);

    QObject::connect(list, &ThemedListView::rowActivated, sheet, [sheet, model](const QModelIndex &index) {
        // currencyAt returns nullptr for headings, so activating a heading leaves the sheet open.
        if (const Currency *c = model->currencyAt(index.row()))
            sheet->done(c->code);
    });
    // The keyboard starts on the current currency (or the first one).
    const int start = model->rowOf(currentCode);
    // Row 0 is the first group's heading, so row 1 is the first currency; an unknown code starts
    // the keyboard there.
    list->setCurrentIndex(model->index(start >= 0 ? start : 1));
    // The list scrolls only when the code was found; otherwise it stays at the top.
    if (start >= 0)
        list->scrollTo(model->index(start), QAbstractItemView::PositionAtCenter);
    list->setFocus(Qt::OtherFocusReason);

    // The sheet (and its model) is gone once it answers: read the answer only.
    auto answering = sheet->open();
    // Any answer that is not a string becomes an empty string.
    const QString code = (co_await std::move(answering)).toString();
    // A lookup by exact code in the fixed list. An empty code always gives nullopt, and the first
    // entry wins if a code repeats.
    for (const Currency &c : storeCurrencies()) {
        if (!code.isEmpty() && c.code == code)
            co_return c;
    }
    co_return std::nullopt;
}

} // namespace quorvane
