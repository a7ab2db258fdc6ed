/*
 * Owns the sandbox's single JSON document and the helpers every handler uses to change it. The
 * constructor repairs whatever document it is given into the canonical shape, so later code can
 * index keys without checks. Account lookups return pointers into the document. The feed helpers
 * prepend records, newest first, with ids from one counter shared by every record kind. After
 * editing, callers invoke changed(), which runs the onChanged hook. load and save move the
 * document to and from disk.
 */
#include "sandbox/state/sandbox_state.h"

#include "sandbox/state/json_util.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cmath>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {
json accountTemplate();
void fillMissing(json &target, const json &defaults);
} // namespace

SandboxState::SandboxState(json document)
    : m_document(std::move(document))
{
    // Anything but an object, such as an array or null, is replaced by an empty object before the
    // keys are added.
    if (!m_document.is_object())
        m_document = json::object();
    if (!m_document.contains("accounts") || !m_document["accounts"].is_array())
        m_document["accounts"] = json::array();
    if (!m_document.contains("sessions") || !m_document["sessions"].is_array())
        m_document["sessions"] = json::array();
    if (!m_document.contains("logos") || !m_document["logos"].is_object())
        m_document["logos"] = json::object();
    // The id counter starts at 1000 when it is missing or not an integer; a float such as 1000.5
    // also resets it.
    if (!m_document.contains("next_id") || !m_document["next_id"].is_number_integer())
        m_document["next_id"] = 1000;
    const json defaults = accountTemplate();
    // Every account is checked against the template; a non-object entry becomes a complete blank
    // account.
    for (auto &account : m_document["accounts"]) {
        if (!account.is_object())
            account = json::object();
        fillMissing(account, defaults);
    }
}

json &SandboxState::document()
{
    return m_document;
}

json *SandboxState::account(const std::string &email)
{
    const std::string wanted = util::lower(util::trim(email));
    if (wanted.empty())
        return nullptr;
    for (auto &account : m_document["accounts"]) {
        if (util::lower(account.value("email", std::string())) == wanted)
            return &account;
    }
    return nullptr;
}

namespace {

json accountTemplate()
{
    return {
        {"id", 0}, {"variant", 0}, {"email", ""}, {"name", ""}, {"username", ""}, {"password", ""}, {"created", 0},
        {"two_factor", false}, {"push_enabled", true}, {"onboarding_complete", false}, {"deletion_requested", nullptr},
        {"steps", {{"store_name", false}, {"color_scheme", false}, {"products_selected", false}, {"profit_margin_set", false}}},
        {"store", {{"active", false}, {"chat", false}, {"margin", 0}, {"currency", "USD"}, {"currency_symbol", "$"},
                   {"name", ""}, {"subdomain", ""}, {"custom_domain", nullptr}, {"stripe", false}, {"manual", false},
                   {"primary", "#111827"}, {"secondary", "#1e293b"}, {"logo", ""}}},
        {"wallet", {{"balance", 0.0}, {"profit", 0.0}, {"topups_completed", 0},
                    {"auto_topup", {{"enabled", false}, {"minimum_balance", 50.0}, {"topup_amount", 100.0}}}}},
        {"stats", {{"month_sales", 0}, {"month_revenue", 0.0}}},
        {"clients", json::array()}, {"services", json::array()}, {"tickets", json::array()},
        {"messages", json::array()}, {"transactions", json::array()}, {"notifications", json::array()},
        {"activity", json::array()}, {"cards", json::array()}, {"products", json::array()},
        {"intents", json::array()},
    };
}

// Gives a hand-edited or older state file every key, with the kind the
// handlers expect, so a broken file cannot take the sandbox down.
void fillMissing(json &target, const json &defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // A missing key takes the default. An object or array default also overrides a value of
        // another kind; for example, "tickets" stored as an object becomes an empty array. Scalar
        // defaults never check kind, so "balance":"x" stays as it is.
        if (!target.contains(it.key()) || (it.value().is_structured() && target[it.key()].type() != it.value().type())) {
            target[it.key()] = it.value();
        } else if (it.value().is_object()) {
            // Both sides are objects here, so nested keys such as store or wallet.auto_topup are
            // filled the same way; array contents are never touched.
            fillMissing(target[it.key()], it.value());
        }
    }
}

} // namespace

json &SandboxState::addAccount(const std::string &email, const std::string &name,
                               const std::string &username, const std::string &password)
{
    // Starts from the template, so a new account has every key the repair step would add.
    json account = accountTemplate();
    account["id"] = nextId();
    account["email"] = util::lower(util::trim(email));
    account["name"] = name;
    account["username"] = username;
    account["password"] = password;
    account["created"] = util::now();
    // The returned reference stays valid only until the accounts array grows again, because
    // push_back may move its elements.
    m_document["accounts"].push_back(std::move(account));
    return m_document["accounts"].back();
}

std::int64_t SandboxState::nextId()
{
    // The counter lives in the document itself, so ids keep rising across save and load instead of
    // restarting.
    const std::int64_t id = m_document["next_id"].get<std::int64_t>();
    m_document["next_id"] = id + 1;
    return id;
}

// A list that is not an array gives null; records without an id read as -1.
json *SandboxState::findById(json &list, std::int64_t id)
{
    if (!list.is_array())
        return nullptr;
    for (auto &record : list) {
        if (record.value("id", std::int64_t(-1)) == id)
            return &record;
    }
    return nullptr;
}

void SandboxState::notify(json &account, const std::string &type, const std::string &title, const std::string &message)
{
    json notification = {
        {"id", nextId()}, {"type", type}, {"title", title}, {"message", message},
        {"created", util::now()}, {"read", false}, {"v", QRandomGenerator::global()->bounded(100)},
    };
    // Newest first; this list is not capped.
    account["notifications"].insert(account["notifications"].begin(), std::move(notification));
}

void SandboxState::addActivity(json &account, const std::string &type, const std::string &description, double amount)
{
    json entry = {
        {"id", nextId()}, {"type", type}, {"description", description}, {"amount", amount},
        {"created", util::now()}, {"v", QRandomGenerator::global()->bounded(100)},
    };
    auto &feed = account["activity"];
    feed.insert(feed.begin(), std::move(entry));
    // The activity feed keeps 25 entries, dropping the oldest from the end.
    while (feed.size() > 25)
        feed.erase(feed.size() - 1);
}

void SandboxState::addTransaction(json &account, const std::string &type, const std::string &description, double amount)
{
    auto &wallet = account["wallet"];
    // Whole cents, as a payment platform keeps them.
    const double balance = std::round((wallet.value("balance", 0.0) + amount) * 100.0) / 100.0;
    wallet["balance"] = balance;
    json transaction = {
        {"id", nextId()}, {"type", type}, {"description", description}, {"amount", amount},
        {"balance_after", balance}, {"created", util::now()}, {"v", QRandomGenerator::global()->bounded(100)},
    };
    account["transactions"].insert(account["transactions"].begin(), std::move(transaction));
}

void SandboxState::updateSteps(json &account)
{
    auto &store = account["store"];
    auto &steps = account["steps"];
    // store_name is recomputed in both directions, but products_selected is only ever set to true
    // here and never cleared; the other two steps are not touched.
    steps["store_name"] = !store.value("name", std::string()).empty() && !store.value("subdomain", std::string()).empty();
    bool anyActive = false;
    for (const auto &product : account["products"])
        anyActive = anyActive || product.value("active", false);
    if (anyActive)
        steps["products_selected"] = true;
}

void SandboxState::changed()
{
    // Without a hook, changed() does nothing.
    if (onChanged)
        onChanged();
}

bool SandboxState::load(const QString &fileName, json &document, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Parses without exceptions; a syntax error yields a discarded value, which the next test
    // catches.
    document = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // Requires an object with an accounts key; the caller's document may already be overwritten
    // when false comes back.
    if (document.is_discarded() || !document.is_object() || !document.contains("accounts")) {
        if (error)
            *error = QStringLiteral("not a sandbox state file");
        return false;
    }
    return true;
}

bool SandboxState::save(const QString &fileName, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the previous file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Indent 1, non-ASCII text kept as UTF-8, and invalid UTF-8 replaced rather than throwing.
    const std::string text = m_document.dump(1, ' ', false, json::error_handler_t::replace);
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace quorvane::sandbox
