/*
 * Checks and normalises the store addresses a reseller types, with one DNS-label test that accepts
 * only lower-case ASCII, so every entry is trimmed and lower-cased before it is tested.
 */
#include "models/domain_rules.h"

#include <QStringList>

namespace quorvane::domain_rules {

namespace {

bool isLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63)
        return false;
    if (label.front() == u'-' || label.back() == u'-')
        return false;
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        // Upper case is refused here; callers lower-case first, so "Shop" passes as "shop", while
        // a non-ASCII letter stays refused.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> normalizeSubdomain(const QString &input)
{
    const QString value = input.trimmed().toLower();
    if (!isLabel(value))
        return std::nullopt;
    return value;
}

std::optional<QString> normalizeCustomDomain(const QString &input)
{
    const QString value = input.trimmed().toLower();
    if (value.isEmpty())
        return value;
    // The length is measured after trimming.
    if (value.size() > 253)
        return std::nullopt;
    // A trailing dot leaves an empty last label, which isLabel refuses; "localhost", a single
    // label, fails the count.
    const QStringList labels = value.split(u'.');
    if (labels.size() < 2)
        return std::nullopt;
    for (const QString &label : labels) {
        if (!isLabel(label))
            return std::nullopt;
    }
    return value;
}

QString subdomainRule()
{
    return QStringLiteral("A sub-domain uses only letters, digits and hyphens (1–63 characters) and cannot start or "
                          "end with a hyphen");
}

QString customDomainRule()
{
    return QStringLiteral("Enter a domain name such as shop.example.com, without http://, a path or a port");
}

} // namespace quorvane::domain_rules
