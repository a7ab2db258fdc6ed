#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

// "Activate Your Store": shown while the storefront is not live and a
// payment method or the $20 wallet balance is still missing; each missing step
// leads to the tab that completes it. Takes no space otherwise; while shown it
// keeps `gapBelow` free under itself, since it may appear after the list
// around it was laid out.
class ActivationChecklistCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivationChecklistCard)

public:
    static constexpr qint64 walletTargetCents = 2000;
    static constexpr int gapBelow = 16;

    explicit ActivationChecklistCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();
    void clear();

    QVBoxLayout *m_layout;
};

} // namespace quorvane
