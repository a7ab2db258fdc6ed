/*
 * Builds the card checkout address from the panel address, payment secret, amount and token, after
 * checking that the panel address is usable.
 */
#include "services/checkout_address.h"

#include "models/money.h"

#include <QUrl>

namespace quorvane {

namespace {
QString encoded(const QString &value)
{
    // Everything but the unreserved characters (letters, digits, "-._~").
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

QString checkoutAddress(const QString &panelBaseUrl, const QString &clientSecret, qint64 amountCents,
                        const QString &token)
{
    const QUrl panel(panelBaseUrl, QUrl::StrictMode);
    const QString scheme = panel.scheme().toLower();
    if (!panel.isValid() || (scheme != u"http" && scheme != u"https") || panel.host().isEmpty())
        return {};
    QString base = panelBaseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/?qv_stripe_mobile_checkout=1&client_secret=") + encoded(clientSecret)
        + QStringLiteral("&amount=") + money::formatCents(amountCents) + QStringLiteral("&qv_token=")
        + encoded(token);
}

} // namespace quorvane
