#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace quorvane::sandbox {

// Everything the sandbox knows, held as one JSON document in a canonical shape
// (fixed keys, plain kinds). The wire shapes with their alternative keys are
// made from it when answering (WireFormat), so changes work on one shape.
class SandboxState final
{
public:
    explicit SandboxState(nlohmann::json document);
    SandboxState(const SandboxState &) = delete;
    SandboxState &operator=(const SandboxState &) = delete;

    nlohmann::json &document();

    nlohmann::json *account(const std::string &email);
    nlohmann::json &addAccount(const std::string &email, const std::string &name,
                               const std::string &username, const std::string &password);
    std::int64_t nextId();

    // Records in an account's list by their canonical "id".
    static nlohmann::json *findById(nlohmann::json &list, std::int64_t id);

    // Adds an in-app notification for the account.
    void notify(nlohmann::json &account, const std::string &type, const std::string &title,
                const std::string &message);
    // Adds an entry to the account's dashboard activity feed.
    void addActivity(nlohmann::json &account, const std::string &type, const std::string &description,
                     double amount);
    // Adds a wallet transaction and moves the balance by its amount.
    void addTransaction(nlohmann::json &account, const std::string &type, const std::string &description,
                        double amount);
    // Recomputes the setup step flags that follow from the store's values.
    static void updateSteps(nlohmann::json &account);

    // Persistence: called after every change.
    void changed();
    std::function<void()> onChanged;

    static bool load(const QString &fileName, nlohmann::json &document, QString *error);
    bool save(const QString &fileName, QString *error) const;

private:
    nlohmann::json m_document;
};

} // namespace quorvane::sandbox
