/*
 * Turns activity events into the text, icon names and colours the dashboard feed shows, and holds
 * the dashboard's replaceable clock. The functions keep no state apart from g_clock, which now()
 * consults before the system time, so relative times and today's date can be pinned through
 * setClock. formatAmount joins money::formatCents with the symbol from symbolForCode, and
 * formatTime steps up from seconds to days before falling back to a month-day date.
 */
#include "screens/dashboard/activity_format.h"

#include "models/money.h"
#include "theme/date_formats.h"

#include <QHash>

namespace quorvane::activity {

namespace {
// Null means the system clock; only setClock changes it.
Clock g_clock = nullptr;
}

QDateTime now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void setClock(Clock clock)
{
    g_clock = clock;
}

QColor getColor(const ActivityEvent &event)
{
    // The amount's sign wins over the type: a "refund" of +500 cents is green, and only a zero
    // amount looks at the type.
    if (event.amountCents() > 0)
        return QColor::fromRgba(green);
    if (event.amountCents() < 0)
        return QColor::fromRgba(red);
    const QString type = event.type();
    if (type == u"topup" || type == u"profit" || type == u"storefront_sale" || type == u"service_activated")
        return QColor::fromRgba(green);
    if (type == u"purchase" || type == u"refund" || type == u"payment_failed")
        return QColor::fromRgba(red);
    if (type == u"admin_adjustment")
        return QColor::fromRgba(blue);
    // Types in none of the lists, such as "renewal", are grey.
    return QColor::fromRgba(grey);
}

QString getIcon(const QString &type)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("topup"), QStringLiteral("add_circle_outline")},
        {QStringLiteral("purchase"), QStringLiteral("shopping_bag")},
        {QStringLiteral("profit"), QStringLiteral("trending_up")},
        {QStringLiteral("refund"), QStringLiteral("undo")},
        {QStringLiteral("admin_adjustment"), QStringLiteral("admin_panel_settings")},
        {QStringLiteral("storefront_sale"), QStringLiteral("storefront")},
        {QStringLiteral("new_client"), QStringLiteral("person_add")},
        {QStringLiteral("renewal"), QStringLiteral("sync")},
        {QStringLiteral("service_activated"), QStringLiteral("check_circle")},
        {QStringLiteral("payment_failed"), QStringLiteral("error")},
    };
    return icons.value(type, QStringLiteral("receipt"));
}

QString typeLabel(const QString &type)
{
    if (type == u"topup")
        return QStringLiteral("Top-up");
    if (type == u"purchase")
        return QStringLiteral("Purchase");
    if (type == u"profit")
        return QStringLiteral("Profit");
    if (type == u"refund")
        return QStringLiteral("Refund");
    if (type == u"admin_adjustment")
        return QStringLiteral("Admin adjustment");
    // Other types keep their lowercase wording, so "new_client" becomes "new client".
    QString label = type;
    return label.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString symbolForCode(const QString &currencyCode)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("USD"), QStringLiteral("$")},   {QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("GBP"), QStringLiteral("£")},   {QStringLiteral("CAD"), QStringLiteral("$")},
        {QStringLiteral("MXN"), QStringLiteral("$")},   {QStringLiteral("BRL"), QStringLiteral("R$")},
        {QStringLiteral("AUD"), QStringLiteral("$")},   {QStringLiteral("NZD"), QStringLiteral("$")},
        {QStringLiteral("JPY"), QStringLiteral("¥")},   {QStringLiteral("CNY"), QStringLiteral("¥")},
        {QStringLiteral("HKD"), QStringLiteral("$")},   {QStringLiteral("SGD"), QStringLiteral("$")},
        {QStringLiteral("INR"), QStringLiteral("₹")},   {QStringLiteral("KRW"), QStringLiteral("₩")},
        {QStringLiteral("IDR"), QStringLiteral("Rp")},  {QStringLiteral("PHP"), QStringLiteral("₱")},
        {QStringLiteral("MYR"), QStringLiteral("RM")},  {QStringLiteral("THB"), QStringLiteral("฿")},
        {QStringLiteral("VND"), QStringLiteral("₫")},   {QStringLiteral("AED"), QStringLiteral("د.إ")},
        {QStringLiteral("SAR"), QStringLiteral("SR")},  {QStringLiteral("QAR"), QStringLiteral("QR")},
        {QStringLiteral("ILS"), QStringLiteral("₪")},   {QStringLiteral("ZAR"), QStringLiteral("R")},
        {QStringLiteral("NGN"), QStringLiteral("₦")},
    };
    // The code is upper-cased first, so "eur" finds "€"; unknown codes fall back to "$".
    return symbols.value(currencyCode.toUpper(), QStringLiteral("$"));
}

QString formatAmount(qint64 amountCents, const QString &currencyCode)
{
    // Zero gives an empty string, which ActivityTile reads as no amount to draw or announce.
    if (amountCents == 0)
        return {};
    const QString digits = money::formatCents(amountCents);
    if (amountCents > 0)
        return QStringLiteral("+") + symbolForCode(currencyCode) + digits;
    // For a negative amount the first character of the formatted digits is dropped and "-" goes
    // before the symbol instead.
    return QStringLiteral("-") + symbolForCode(currencyCode) + digits.mid(1);
}

QString formatTime(const QDateTime &timestamp, const QDateTime &now)
{
    // secsTo is negative for a timestamp after now, which also lands in "just now".
    const qint64 seconds = timestamp.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    // Each unit divides down with truncation: 11,400 seconds is 190 minutes, then 3 hours, giving
    // "3h ago"; from 7 days on a month-day date is shown.
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days < 7)
        return QString::number(days) + QStringLiteral("d ago");
    return formatMonthDay(timestamp);
}

} // namespace quorvane::activity
