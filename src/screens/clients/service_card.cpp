/*
 * Builds the card for one service on the client detail screen: a top row with the service's type
 * name, which takes the spare width, and a status badge, then a row of three captioned values.
 * badgeLook turns a status into the badge's label, colour and pulse flag, and wholesaleText puts
 * "$" before the cents formatted by money::formatCents. The card reads the service once, at
 * construction, and keeps no state of its own.
 */
#include "screens/clients/service_card.h"

#include "components/status_badge.h"
#include "components/elided_label.h"
#include "models/money.h"
#include "theme/date_formats.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// A small grey label over a one-line value cut with an ellipsis.
QWidget *detailItem(const QString &label, const QString &value, const QString &name, QWidget *parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *item = new QWidget(parent);
    item->setObjectName(name);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(label, item);
    caption->setTextFormat(Qt::PlainText);
    TextStyle{11, QFont::Normal, theme.textMuted}.applyTo(caption);
    column->addWidget(caption);
    auto *text = new ElidedLabel(item);
    // Tests and styles can find the value as the item's name plus "Value", e.g.
    // "billingItemValue".
    text->setObjectName(name + QStringLiteral("Value"));
    TextStyle{14, QFont::Medium, theme.onColor}.applyTo(text);
    text->setFullText(value);
    // Screen readers get caption and value together, as "Billing: " and the cycle text, even where
    // the elided label shows only part of the value.
    text->setAccessibleName(label + QStringLiteral(": ") + value);
    column->addWidget(text);
    return item;
}

} // namespace

ServiceCard::ServiceCard(const Service &service, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceCard"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *outer = new QVBoxLayout(this);
    // With no margins the Card fills this widget; the rows go into the card's own contentLayout.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card(this);
    outer->addWidget(card);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *name = new ElidedLabel(card);
    name->setObjectName(QStringLiteral("serviceName"));
    TextStyle{16, QFont::DemiBold, theme.onColor}.applyTo(name);
    name->setFullText(service.serviceTypeName());
    // Stretch 1 gives the name all the width the badge leaves, so a long name is elided instead of
    // pushing the badge out.
    top->addWidget(name, 1);
    const ServiceBadgeLook look = badgeLook(service.status());
    auto *badge = new StatusBadge(look.label, look.color, look.pulse, card);
    badge->setObjectName(QStringLiteral("serviceStatusBadge"));
    top->addWidget(badge, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(top);
    card->contentLayout()->addSpacing(12);

    auto *details = new QHBoxLayout;
    details->setSpacing(12);
    // Each of the three items has stretch 1, so they share the row in equal thirds.
    details->addWidget(detailItem(QStringLiteral("Billing"), service.billingCycle(), QStringLiteral("billingItem"), card), 1);
    details->addWidget(detailItem(QStringLiteral("Next Billing"), formatMediumDate(service.nextBillingDate()),
                                  QStringLiteral("nextBillingItem"), card), 1);
    details->addWidget(detailItem(QStringLiteral("Wholesale"), wholesaleText(service.wholesaleCostCents()),
                                  QStringLiteral("wholesaleItem"), card), 1);
    card->contentLayout()->addLayout(details);
    card->setAccessibleName(service.serviceTypeName() + QStringLiteral(", ") + look.label);
}

ServiceBadgeLook ServiceCard::badgeLook(ServiceStatus status)
{
    switch (status) {
    case ServiceStatus::suspended:
        return {QStringLiteral("Suspended"), QColor(0xEF, 0x44, 0x44), false};
    case ServiceStatus::installing:
        return {QStringLiteral("Installing"), QColor(0xF5, 0x9E, 0x0B), true};
    case ServiceStatus::onHold:
        return {QStringLiteral("On Hold"), QColor(0xF9, 0x73, 0x16), false};
    case ServiceStatus::active:
        // active breaks out to the shared return below, which also answers any status value the
        // switch does not list.
        break;
    }
    return {QStringLiteral("Active"), QColor(0x22, 0xC5, 0x5E), false};
}

QString ServiceCard::wholesaleText(qint64 cents)
{
    // The symbol is always "$", whatever the store's currency.
    return QStringLiteral("$") + money::formatCents(cents);
}

} // namespace quorvane
