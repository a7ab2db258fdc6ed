#pragma once

#include "models/activity_event.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace quorvane {

// One entry of the recent-activity feed: the type's icon in its colour, the
// description (or the type's label) over the label and the relative time, and
// the signed amount in the store's currency at the right.
class ActivityTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityTile)

public:
    ActivityTile(const ActivityEvent &event, const QString &currencyCode, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString amountText() const { return m_amount; }
    QColor color() const { return m_color; }
    QString iconName() const { return m_icon; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int titleWidth(int width) const;
    // The title's lines at a tile width; layouts ask for the height at the same
    // width many times, and breaking the title into lines is the costly part.
    const QStringList &titleLines(int width) const;

    QString m_title;
    mutable QHash<int, QStringList> m_linesByWidth;
    mutable int m_amountWidth = -1;
    QString m_subtitle;
    QString m_amount;
    QString m_icon;
    QColor m_color;
};

} // namespace quorvane
