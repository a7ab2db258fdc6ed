/*
 * Implements the sign-in actions: password login, registration, ID-token sign-in, two-factor code
 * checks, reset mail, password change and sign-out. Each is a function that takes the
 * ActionContext and answers an ActionResult. Accounts are looked up and created through
 * SandboxState, tokens and two-factor challenges are kept in SessionRegistry, and codes and reset
 * links are sent through Outbox. A sign-in to an account with two_factor set stops at
 * challengeFor, and only verifyTwoFactor issues the token after that. registerInto marks only
 * change_password and logout as needing a signed-in session.
 */
#include "sandbox/actions/auth_actions.h"

#include "sandbox/pages/id_token.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/outbox.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/session_registry.h"

#include <QRegularExpression>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

bool validEmail(const std::string &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    // The 254-byte cap is tested first, so a longer address never reaches the regex.
    return email.size() <= 254 && pattern.match(util::q(email)).hasMatch();
}

json userOf(const json &account)
{
    // Missing fields fall back to 0 or empty strings, so the user object always has all four keys.
    return {{"id", account.value("id", std::int64_t(0))}, {"name", account.value("name", std::string())},
            {"email", account.value("email", std::string())}, {"username", account.value("username", std::string())}};
}

// The answer of every successful sign-in: half of the accounts answer with a
// user object, the others only with a top-level name and a null user.
json signedIn(const json &account, const std::string &token)
{
    // Accounts with variant 0, or with no variant, get the user object. Any other variant gets a
    // null user and a top-level name.
    if (account.value("variant", 0) == 0)
        return {{"token", token}, {"user", userOf(account)}};
    return {{"token", token}, {"user", nullptr}, {"name", account.value("name", std::string())}};
}

json challengeFor(ActionContext &context, const json &account)
{
    const std::string email = account.value("email", std::string());
    const std::string code = util::randomDigits(6);
    // Only the challenge id goes back to the caller and the code goes out by mail. verifyTwoFactor
    // later looks up this id to compare the code.
    const std::string challenge = context.sessions.createChallenge(email, code);
    context.outbox.send(email, "Your Quorvane sign-in code",
                        "Your sign-in code is " + code + ". It is valid for 10 minutes.", code);
    return {{"require_2fa", true}, {"challenge", challenge}, {"email", email},
            {"message", "We sent a 6-digit code to your email."}};
}

ActionResult login(ActionContext &context)
{
    // The email is trimmed but not lowercased here, and the password is compared exactly as sent.
    const std::string email = util::trim(context.field("email"));
    const std::string password = context.field("password");
    if (email.empty() || password.empty())
        return ActionResult::refuse("Please enter your email and password.");
    json *account = context.state.account(email);
    // A missing account and a wrong password give the same message.
    if (!account || account->value("password", std::string()) != password)
        return ActionResult::refuse("Invalid email or password.");
    // When two_factor is on, no token is issued yet. The answer carries the challenge instead.
    if (account->value("two_factor", false))
        return ActionResult::success(challengeFor(context, *account));
    return ActionResult::success(signedIn(*account, context.sessions.issue(email, context.field("device"))));
}

ActionResult registerAccount(ActionContext &context)
{
    const std::string name = util::trim(context.field("name"));
    const std::string email = util::lower(util::trim(context.field("email")));
    const std::string username = util::trim(context.field("username"));
    const std::string password = context.field("password");
    // The checks run in this order: required fields, email shape, lengths, password length, taken
    // email, taken username. The first one that fails is the answer.
    if (name.empty() || email.empty() || username.empty() || password.empty())
        return ActionResult::refuse("All fields are required.");
    if (!validEmail(email))
        return ActionResult::refuse("Please enter a valid email address.");
    if (name.size() > 100 || username.size() > 60)
        return ActionResult::refuse("Name or username is too long.");
    if (password.size() < 8)
        return ActionResult::refuse("Password must be at least 8 characters.");
    if (context.state.account(email))
        return ActionResult::refuse("An account with this email already exists.");
    for (const auto &other : context.state.document()["accounts"]) {
        // Usernames are compared after lowercasing both sides, so Alice and alice clash.
        if (util::lower(other.value("username", std::string())) == util::lower(username))
            return ActionResult::refuse("That username is taken.");
    }
    // The account is added, given a welcome notification and saved before a token is issued. The
    // new user is therefore signed in at once, without a two-factor step.
    json &account = context.state.addAccount(email, name, username, password);
    context.state.notify(account, "announcement", "Welcome to Quorvane", "Finish setting up your store to start selling.");
    context.state.changed();
    const std::string token = context.sessions.issue(email, context.field("device"));
    return ActionResult::success({{"token", token}, {"display_name", name}, {"user_name", username}, {"email", email}});
}

ActionResult googleAuth(ActionContext &context)
{
    std::string why;
    // The token is checked against the configured secret. Any verification failure gives the same
    // generic refusal.
    const auto payload = IdToken::verify(context.field("id_token"), context.config.idTokenSecret, &why);
    if (!payload)
        return ActionResult::refuse("Invalid Google sign-in. Please try again.");
    // The email claim is read with get, so a missing or non-string claim throws. The dispatcher
    // turns that into a refusal.
    const std::string email = util::lower((*payload)["email"].get<std::string>());
    std::string name = payload->value("name", std::string());
    json *account = context.state.account(email);
    bool isNew = false;
    if (!account) {
        if (name.empty())
            name = email.substr(0, email.find('@'));
        std::string username = util::lower(email.substr(0, email.find('@')));
        account = &context.state.addAccount(email, name, username, util::randomHex(16));
        context.state.notify(*account, "announcement", "Welcome to Quorvane", "Finish setting up your store to start selling.");
        context.state.changed();
        isNew = true;
    }
    if (account->value("two_factor", false))
        return ActionResult::success(challengeFor(context, *account));
    const std::string token = context.sessions.issue(email, context.field("device"));
    // is_new_user is the string "1" or "0", not a boolean.
    return ActionResult::success({{"token", token},
                                  {"user", {{"name", account->value("name", std::string())}, {"email", email}}},
                                  {"is_new_user", isNew ? "1" : "0"}});
}

ActionResult verifyTwoFactor(ActionContext &context)
{
    const std::string id = context.field("challenge");
    SessionRegistry::Challenge *challenge = context.sessions.challenge(id);
    if (!challenge)
        return ActionResult::refuse("This code is no longer valid. Please sign in again.");
    // Only the trimmed code is compared. Each miss is counted, and the fifth miss drops the
    // challenge so a fresh sign-in is needed.
    if (util::trim(context.field("code")) != challenge->code) {
        if (++challenge->attempts >= 5) {
            context.sessions.dropChallenge(id);
            return ActionResult::refuse("Too many wrong codes. Please sign in again.");
        }
        return ActionResult::refuse("Invalid verification code.");
    }
    // The email is copied before dropChallenge, and the challenge pointer is not used after the
    // drop.
    const std::string email = challenge->email;
    context.sessions.dropChallenge(id);
    json *account = context.state.account(email);
    // An account removed since the challenge was made gets the same refusal as a wrong code.
    if (!account)
        return ActionResult::refuse("Invalid verification code.");
    const std::string token = context.sessions.issue(email, context.field("device"));
    return ActionResult::success({{"token", token}, {"user", userOf(*account)}});
}

ActionResult forgotPassword(ActionContext &context)
{
    const std::string email = util::lower(util::trim(context.field("email")));
    if (!validEmail(email))
        return ActionResult::refuse("Please enter a valid email address.");
    // Mail goes out only when the address has an account, with a fresh random key in the link.
    if (context.state.account(email)) {
        context.outbox.send(email, "Reset your Quorvane password",
                            "Open " + context.config.baseUrl + "/reset-password/?key=" + util::randomHex(12)
                                + " to choose a new password.");
    }
    // The same answer whether or not the address has an account.
    return ActionResult::success({{"message", "If an account exists for that email, we sent a reset link."}});
}

ActionResult changePassword(ActionContext &context)
{
    const std::string current = context.field("current_password");
    const std::string next = context.field("new_password");
    if (current.empty() || next.empty())
        return ActionResult::refuse("Please fill in both password fields.");
    // The current password is checked before the new one's length and whether it differs.
    if ((*context.account).value("password", std::string()) != current)
        return ActionResult::refuse("Current password is incorrect.");
    if (next.size() < 8)
        return ActionResult::refuse("New password must be at least 8 characters.");
    if (next == current)
        return ActionResult::refuse("The new password must differ from the current one.");
    (*context.account)["password"] = next;
    // A new password signs out every other sign-in; this one gets a new token.
    const std::string email = context.email();
    // Revocation runs before issue, so the token returned below is not among those revoked.
    context.sessions.revokeAll(email);
    context.state.changed();
    return ActionResult::success({{"token", context.sessions.issue(email, "password change")}, {"message", "Password changed."}});
}

ActionResult logout(ActionContext &context)
{
    // Revokes only the token this request came with.
    context.sessions.revoke(context.token);
    return ActionResult::success({{"message", "Signed out."}});
}

} // namespace

void AuthActions::registerInto(ActionTable &table)
{
    // The flag is true for handlers that use context.account or the session. The first five run
    // without a signed-in session.
    table["login"] = {false, login};
    table["register"] = {false, registerAccount};
    table["google_auth"] = {false, googleAuth};
    table["2fa_verify"] = {false, verifyTwoFactor};
    table["forgot_password"] = {false, forgotPassword};
    table["change_password"] = {true, changePassword};
    table["logout"] = {true, logout};
}

} // namespace quorvane::sandbox
