/*
 * Pure helpers for the setup wizard. They place a progress marker against the current step, format
 * the saved margin and the client price of a fixed cost, accept only absolute http or https
 * addresses that have a host, and choose the text shown beside the logo.
 */
#include "screens/setup_wizard/wizard_rules.h"

#include "providers/setup_wizard_provider.h"

#include <QUrl>

namespace quorvane::wizard {

Marker markerFor(int marker, int stepIndex)
{
    // With stepIndex 2, markers 0 and 1 are done, 2 is current and 3 or more are later.
    if (marker < stepIndex)
        return Marker::done;
    return marker == stepIndex ? Marker::current : Marker::later;
}

QString marginText(double margin)
{
    return QString::number(SetupWizardNotifier::roundedMargin(margin)) + QLatin1Char('%');
}

QString clientPaysText(double margin)
{
    constexpr qint64 costCents = 1000;
    // (100 + m) percent of 1000 cents is always a whole number of cents.
    const qint64 cents = costCents * (100 + SetupWizardNotifier::roundedMargin(margin)) / 100;
    // For margin 33, cents is 1000 * 133 / 100 = 1330, which prints "$13.30"; the second arg pads
    // the cents to two digits, so 1305 gives "$13.05" rather than "$13.5".
    return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString logoFileText(bool uploading, const QString &chosenFileName, const QString &logoUrl)
{
    if (uploading)
        return QStringLiteral("Uploading…");
    if (!chosenFileName.isEmpty())
        return chosenFileName;
    if (!logoUrl.isEmpty())
        return logoUrl.mid(logoUrl.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("No file chosen");
}

} // namespace quorvane::wizard
