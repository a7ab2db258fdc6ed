#pragma once

#include "components/list_tile.h"

class QLabel;

namespace quorvane {

// A row that shows a value: the title at the left, the value in grey at the
// right (elided when it does not fit).
class InfoRow final : public ListTile
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoRow)

public:
    InfoRow(const QString &iconName, const QString &title, QWidget *parent = nullptr);

    QString value() const { return m_text; }
    void setValue(const QString &value);

    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleFallbackName() const override { return title() + QStringLiteral(": ") + m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QLabel *m_value;
    QString m_text;
};

} // namespace quorvane
