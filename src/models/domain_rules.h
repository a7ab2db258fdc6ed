#pragma once

#include <QString>

#include <optional>

namespace quorvane::domain_rules {

// What the reseller may type as a store address, checked before anything is
// sent. Both the store tab and the setup wizard use these.

// The sub-domain as it will be sent (trimmed, lower case) when it is one DNS
// label: a–z, 0–9 and "-", 1 to 63 characters, no "-" at either end.
std::optional<QString> normalizeSubdomain(const QString &input);

// The custom domain as it will be sent (trimmed, lower case): empty (removal)
// or a host name of dotted labels, each a DNS label as above, at most 253
// characters, without scheme, path, port or spaces.
std::optional<QString> normalizeCustomDomain(const QString &input);

// The rules as the user reads them when a value is refused.
QString subdomainRule();
QString customDomainRule();

} // namespace quorvane::domain_rules
