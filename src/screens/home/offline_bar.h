#pragma once

#include "providers/offline_provider.h"

#include <QWidget>

class QLabel;

namespace quorvane {

// The slim bar under the app bar while cached data is shown: "Offline —
// showing data from 14:32", "Updating…" while the first refresh runs; hidden
// once fresh data is shown.
class OfflineBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OfflineBar)

public:
    explicit OfflineBar(QWidget *parent = nullptr);

    void display(const OfflineState &state);
    QString text() const;

    // The bar's text for a state ("" when it is hidden); times in local time.
    static QString textFor(const OfflineState &state);

private:
    QLabel *m_label;
};

} // namespace quorvane
