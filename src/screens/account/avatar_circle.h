#pragma once

#include "components/accessible_source.h"

#include <QWidget>

namespace quorvane {

// The profile's round avatar: a diagonal brand gradient with one white letter.
class AvatarCircle final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AvatarCircle)

public:
    static constexpr int diameter = 56;

    explicit AvatarCircle(QWidget *parent = nullptr);

    // The first character of the name, else of the e-mail, upper-cased; "?"
    // when both are empty.
    static QString letterFor(const QString &name, const QString &email);

    QString letter() const { return m_letter; }
    void setLetter(const QString &letter);

    QSize sizeHint() const override { return {diameter, diameter}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
    QString accessibleFallbackName() const override { return QStringLiteral("Avatar ") + m_letter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter = QStringLiteral("?");
};

} // namespace quorvane
