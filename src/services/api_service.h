#pragma once

#include "models/account.h"
#include "models/app_notification.h"
#include "models/client.h"
#include "models/record_list.h"
#include "models/dashboard_data.h"
#include "models/payment_card.h"
#include "models/product.h"
#include "models/service.h"
#include "models/setup_status.h"
#include "models/store_settings.h"
#include "models/ticket.h"
#include "models/ticket_message.h"
#include "models/wallet_data.h"
#include "services/auth_service.h"
#include "services/form_fields.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

// One page of the client list.
struct ClientsListPage
{
    QList<Client> clients;
    // How many clients match in all, when the backend says (`total`).
    std::optional<qint64> total;
};

// The client of the backend's endpoint for every signed-in operation. It
// attaches the session token, posts the form, waits a bounded time, unwraps
// the envelope and turns every refusal into an ApiException; transport
// failures, time-outs, unreadable answers and malformed records raise
// TransportError, TimeoutError, DecodeError and ReadError.
//
// A cheap value holding one AuthService; running operations keep their own
// copy, so an ApiService (or its owner) may go away while they run.
class ApiService final
{
public:
    explicit ApiService(AuthService auth);

    // Process-wide hooks, set by the home screen. A later assignment replaces
    // the earlier callback.
    // Called when the backend reports an unauthorized or expired session
    // (possibly several times when several requests meet it).
    static void setOnSessionExpired(std::function<void()> callback);
    // Called with every non-empty `min_app_version` text of a successful answer.
    static void setOnMinAppVersion(std::function<void(const QString &)> callback);
    // Empties both hooks (between tests).
    static void resetHooks();

    const AuthService &auth() const { return m_auth; }

    // A successful answer's `data` and whether the answer was large enough
    // to be read into records off the UI thread.
    struct Answer
    {
        std::shared_ptr<nlohmann::json> data;
        bool large = false;
    };

    // Posts the logout action, ignoring every outcome, then clears the stored
    // session. Never raises.
    QCoro::Task<void> logout() const;

    QCoro::Task<Account> getAccount() const;
    QCoro::Task<DashboardData> getDashboardData() const;
    QCoro::Task<StoreSettings> getStoreSettings() const;
    // Store-settings changes send the change alone; the store's holder reads
    // the fresh record afterwards (getStoreSettings), as a read of its own.
    QCoro::Task<void> updateProfitMargin(qint64 margin) const;
    QCoro::Task<void> updateStoreName(QString name) const;
    QCoro::Task<void> updateCurrency(QString code, QString symbol) const;
    QCoro::Task<void> toggleStorefront(bool enabled) const;
    QCoro::Task<void> toggleSupportChat(bool enabled) const;
    // The list under `products` (empty when absent).
    QCoro::Task<QList<Product>> getProducts() const;
    QCoro::Task<void> toggleProduct(QString productKey, bool isActive) const;
    QCoro::Task<SetupStatus> getSetupStatus() const;
    QCoro::Task<void> completeOnboarding() const;
    QCoro::Task<void> updateSubdomain(QString subdomain) const;
    // Returns the DNS target to point the domain at (`cname_target`, "" when
    // absent or not text).
    QCoro::Task<QString> updateCustomDomain(QString customDomain) const;
    QCoro::Task<void> updateColors(QString primaryColor, QString secondaryColor) const;
    QCoro::Task<QString> getStripeConnectUrl() const;
    // Uploads the image file; returns the stored image's address. Its limit
    // runs until the answer starts (the upload itself may take long).
    QCoro::Task<QString> uploadLogo(QString filePath) const;
    QCoro::Task<QString> getAutoLoginUrl(QString section) const;
    // `search` is sent only when not empty.
    QCoro::Task<QList<Client>> getClients(QString search = {}) const;
    // One page (from 1) of the clients the search matches, with how many
    // match in all when the backend says.
    QCoro::Task<ClientsListPage> getClientsPage(QString search, int page) const;
    // Every page the backend gives for the search, in order: pages are asked
    // for until the total (when the backend sends one) is reached, a page
    // comes back empty or brings no client not already seen (a backend that
    // does not page answers every page with the whole list), at most
    // `maxClientPages` pages.
    QCoro::Task<QList<Client>> getAllClients(QString search) const;
    static constexpr int maxClientPages = 1000;
    QCoro::Task<Client> getClientDetail(qint64 clientId) const;
    QCoro::Task<QList<Service>> getClientServices(qint64 clientId) const;
    QCoro::Task<QList<Ticket>> getTickets() const;
    QCoro::Task<Ticket> createTicket(QString subject, QString message) const;
    QCoro::Task<QList<TicketMessage>> getTicketMessages(qint64 ticketId) const;
    QCoro::Task<TicketMessage> sendTicketReply(qint64 ticketId, QString message) const;
    QCoro::Task<void> closeTicket(qint64 ticketId) const;
    QCoro::Task<WalletData> getWalletData() const;
    // `amount` is sent with exactly two decimals (25 → "25.00").
    QCoro::Task<TopUpIntent> createTopUpIntent(double amount) const;
    QCoro::Task<QList<PaymentCard>> getCards() const;
    QCoro::Task<void> setDefaultCard(QString paymentMethodId) const;
    QCoro::Task<void> deleteCard(QString paymentMethodId) const;
    QCoro::Task<QList<AppNotification>> getNotifications() const;
    QCoro::Task<void> dismissNotification(qint64 notificationId) const;
    QCoro::Task<void> dismissAllNotifications() const;
    // Return the backend's confirmed flag (true only for the literal true).
    QCoro::Task<bool> updateTwoFactor(bool enabled) const;
    QCoro::Task<bool> updatePushOptIn(bool enabled) const;
    // Amounts in cents, sent as dollars in the shortest decimal with a
    // fraction (5000 → "50.0", 1250 → "12.5"); returns the backend's
    // `auto_topup` setting (off, no amounts, when absent).
    QCoro::Task<AutoTopupSetting> updateAutoTopup(bool enabled, qint64 minimumBalanceCents, qint64 topupAmountCents) const;
    QCoro::Task<QString> requestAccountDeletion() const;

    // The sign-in family, forwarded unchanged to AuthService.
    QCoro::Task<AuthResult> registerAccount(QString name, QString email, QString username, QString password) const;
    QCoro::Task<AuthResult> googleAuth(QString idToken) const;
    QCoro::Task<AuthResult> forgotPassword(QString email) const;
    QCoro::Task<AuthResult> changePassword(QString currentPassword, QString newPassword) const;

private:
    // The core post: `action` is the full action text; returns `data`.
    QCoro::Task<nlohmann::json> post(QString action, FormFields fields = {}) const;
    // The same, keeping the answer's size for the reader.
    QCoro::Task<Answer> postAnswer(QString action, FormFields fields = {}) const;

    static QCoro::Task<Answer> postTask(AuthService auth, QString action, FormFields fields);
    // An answer's bytes and the session they were sent under
    // (SessionStorage::tokenGeneration when the token was read).
    struct SentForm
    {
        QByteArray body;
        quint64 tokenGeneration = 0;
    };
    // Sends the action with the session's token and hands back the answer's bytes.
    static QCoro::Task<SentForm> postBody(AuthService auth, QString action, FormFields fields);
    // The session's token and its generation; raises "Not authenticated"
    // when there is none.
    struct SessionToken
    {
        QString token;
        quint64 generation = 0;
    };
    static QCoro::Task<SessionToken> requireToken(AuthService auth);
    // The envelope's data once the envelope says the action succeeded; raises
    // its refusal otherwise (`fallback` when it gives no text). Reports a
    // minimum app version it carries.
    static nlohmann::json acceptedData(const AuthService &auth, nlohmann::json envelope, quint64 tokenGeneration,
                                       const QString &fallback = QStringLiteral("Request failed"));
    // Posts an action whose data carries a record list under one of `keys`
    // (string literals), read as readRecordList reads it.
    template<typename T>
    static QCoro::Task<QList<T>> postList(AuthService auth, QString action, FormFields fields,
                                          std::vector<std::string_view> keys, ListPresence presence);
    // The same, handing back the rest of `data` as well.
    template<typename T>
    struct ListAnswer
    {
        nlohmann::json data;
        QList<T> list;
    };
    template<typename T>
    static QCoro::Task<ListAnswer<T>> postListAnswer(AuthService auth, QString action, FormFields fields,
                                                     std::vector<std::string_view> keys, ListPresence presence);
    static QCoro::Task<WalletData> walletTask(AuthService auth);
    static QCoro::Task<QList<Client>> allClientsTask(ApiService self, QString search);
    static QCoro::Task<QString> uploadLogoTask(AuthService auth, QString filePath);
    static QCoro::Task<void> logoutTask(ApiService self);
    static QCoro::Task<DashboardData> dashboardTask(ApiService self);
    // Handles a refusal: expiry of the session the request was sent under
    // starts clearing the session and calls the hook.
    [[noreturn]] static void raiseFailure(const AuthService &auth, const QString &failureText,
                                          quint64 tokenGeneration);

    AuthService m_auth;
};

} // namespace quorvane
