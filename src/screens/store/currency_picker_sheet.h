#pragma once

#include "screens/store/currency_list_model.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quorvane {

class ThemedListView;

// "Select Currency": a draggable bottom sheet (70 % of the window, 40 % to
// 95 %) with the grouped currency list; the current code carries a check
// mark. A click or Enter on a row answers its currency and closes the sheet
// at once; closing it any other way answers nothing. Typing letters jumps to
// the first code that starts with them.
class CurrencyPickerSheet final
{
public:
    static QCoro::Task<std::optional<Currency>> open(QWidget *anyWidgetInWindow, QString currentCode);
};

} // namespace quorvane
