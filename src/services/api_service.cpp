/*
 * Implements every signed-in backend operation as a coroutine that returns a QCoro task. Each
 * public method names an action and its form fields. postBody reads the session token through
 * requireToken and posts the form. postTask or postListAnswer then decodes the envelope, on a
 * worker when the answer is large, and acceptedData either returns `data` or hands the refusal to
 * raiseFailure. A small reader then turns `data` into a model record. The two process-wide hooks
 * live in one function-local static shared by every ApiService. The static task functions take
 * AuthService or ApiService by value, so a running request keeps its own copy after the caller's
 * object is gone.
 */
#include "services/api_service.h"

#include "models/json_readers.h"
#include "models/money.h"
#include "models/read_error.h"
#include "models/record_list.h"
#include "services/api_exception.h"
#include "services/envelope.h"
#include "services/http_transport.h"
#include "services/logo_file.h"

#include <QFileInfo>
#include <QSet>
#include "services/off_thread.h"

#include <memory>
#include <type_traits>

namespace quorvane {

using namespace readers;
using Json = nlohmann::json;

namespace {

// The two process-wide callbacks; an empty std::function means no hook is set, and both readers
// test for that before calling.
struct Hooks
{
    std::function<void()> onSessionExpired;
    std::function<void(const QString &)> onMinAppVersion;
};

// Created on first use and shared by every ApiService; the setters and resetHooks write it, and
// raiseFailure and acceptedData read it.
Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

// Booleans go into the form as "1" or "0", as the toggle and opt-in actions send them.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Awaits the posted `data` and reads it with `reader`, a plain function or a
// capture-less lambda (held by value, so nothing dangles across the wait).
template<typename Reader>
QCoro::Task<std::invoke_result_t<Reader, const Json &>> readAfter(QCoro::Task<Json> pending, Reader reader)
{
    // An exception from the pending post reaches the caller through this co_await unchanged, and
    // the reader then never runs.
    const Json data = co_await pending;
    co_return reader(data);
}

// The same for an answer that knows its size: a large one is read into
// records on a worker thread, and its JSON is released there too.
template<typename Reader>
QCoro::Task<std::invoke_result_t<Reader, const Json &>> readAfter(QCoro::Task<ApiService::Answer> pending,
                                                                  Reader reader)
{
    ApiService::Answer answer = co_await pending;
    // Read before `answer.data` is moved into the lambda, which leaves the Answer without its
    // data.
    const bool large = answer.large;
    // Named, not a temporary inside the await: GCC 12 destroys such
    // temporaries twice in a coroutine.
    auto read = [data = std::move(answer.data), reader]() mutable {
        auto records = reader(*data);
        // Drops this task's reference to the JSON where `read` ran, so a large answer is released
        // on the worker rather than on the awaiting thread.
        data.reset();
        return records;
    };
    co_return co_await runOffThreadIf(large, std::move(read));
}

// Moves the JSON out of the Answer's shared pointer instead of copying it; the Answer is discarded
// straight after.
QCoro::Task<Json> dataOf(QCoro::Task<ApiService::Answer> pending)
{
    ApiService::Answer answer = co_await pending;
    co_return std::move(*answer.data);
}

// Used by actions whose data is not needed: the result is dropped, but a refusal or transport
// failure still comes out of the await.
QCoro::Task<void> ignoreData(QCoro::Task<Json> pending)
{
    co_await pending;
}

} // namespace

// The AuthService is held by value; each operation passes a copy of it into its static task.
ApiService::ApiService(AuthService auth)
    : m_auth(std::move(auth))
{
}

// Replaces any earlier expiry callback; passing an empty function turns the hook off.
void ApiService::setOnSessionExpired(std::function<void()> callback)
{
    hooks().onSessionExpired = std::move(callback);
}

// Replaces any earlier version callback; acceptedData calls it only with non-empty text.
void ApiService::setOnMinAppVersion(std::function<void(const QString &)> callback)
{
    hooks().onMinAppVersion = std::move(callback);
}

// Assigns a fresh Hooks, which clears both callbacks at once.
void ApiService::resetHooks()
{
    hooks() = Hooks{};
}

// Always throws. An expired session is recognised by text, case-insensitively: "Unauthorized
// request" or "Token EXPIRED" both count. A stale expiry (a token generation that has changed, or
// a token being replaced now) throws the backend's text and leaves the session alone. A current
// expiry logs out, calls the hook and throws "Session expired". Any other refusal throws the
// backend's text unchanged.
void ApiService::raiseFailure(const AuthService &auth, const QString &failureText, quint64 tokenGeneration)
{
    const QString lowered = failureText.toLower();
    const bool expired = lowered.contains(QLatin1String("unauthorized")) || lowered.contains(QLatin1String("expired"));
    // A token replaced since the request read it, or being replaced now (a
    // password change, a new sign-in), is refused as expected: the session
    // that stands, or is about to, is not over.
    if (expired && (tokenGeneration != SessionStorage::tokenGeneration() || SessionStorage::tokenBeingReplaced()))
        throw ApiException(failureText);
    // Here the expiry concerns the token that still stands, so the local session is ended and the
    // caller sees the fixed text "Session expired" instead of the backend's wording.
    if (expired) {
        // Started, not awaited: the caller hears of the expiry at once while
        // the stored values are still being removed.
        auth.logout();
        // A copy: the callback may replace the hook while it runs.
        if (const auto callback = hooks().onSessionExpired)
            callback();
        throw ApiException(QStringLiteral("Session expired"));
    }
    // A refusal that is not about the session keeps the backend's own text, which the UI shows as
    // it is.
    throw ApiException(failureText);
}

// Keeps only `data`; whether the answer was large is dropped, because callers of post never read
// records off-thread.
QCoro::Task<Json> ApiService::post(QString actionText, FormFields fields) const
{
    return dataOf(postTask(m_auth, std::move(actionText), std::move(fields)));
}

QCoro::Task<ApiService::Answer> ApiService::postAnswer(QString actionText, FormFields fields) const
{
    return postTask(m_auth, std::move(actionText), std::move(fields));
}

// A missing token and an empty token both raise "Not authenticated" before anything is sent.
QCoro::Task<ApiService::SessionToken> ApiService::requireToken(AuthService auth)
{
    const auto token = co_await auth.getToken();
    // Read right after the token arrives, so a sign-in or password change that completes later
    // makes a matching expiry count as stale in raiseFailure.
    const quint64 generation = SessionStorage::tokenGeneration();
    if (!token || token->isEmpty())
        throw ApiException(QStringLiteral("Not authenticated"));
    co_return SessionToken{*token, generation};
}

// The form always starts with `action` and is followed by the caller's fields in their order. For
// example, updateSubdomain sends action, then subdomain.
QCoro::Task<ApiService::SentForm> ApiService::postBody(AuthService auth, QString actionText, FormFields fields)
{
    QCoro::Task<SessionToken> reading = requireToken(auth);
    const SessionToken session = co_await std::move(reading);
    const QString token = session.token;
    const quint64 generation = session.generation;

    FormFields form;
    // One extra slot for the `action` field that goes in front.
    form.reserve(fields.size() + 1);
    form.append({QStringLiteral("action"), actionText});
    form += fields;
    // Every action post uses the configured actionTimeout and sends the token read above.
    QByteArray body = co_await HttpTransport::postForm(auth.config().endpoint, HttpTransport::encodeForm(form), token,
                                                       auth.config().actionTimeout);
    co_return SentForm{std::move(body), generation};
}

// Success is checked first, so a refused answer throws before anything is read from it. Only a
// `min_app_version` in an accepted answer reaches the hook.
Json ApiService::acceptedData(const AuthService &auth, Json envelope, quint64 tokenGeneration, const QString &fallback)
{
    if (!Envelope::succeeded(envelope))
        raiseFailure(auth, Envelope::failureText(envelope, fallback), tokenGeneration);
    Json data = Envelope::takeData(std::move(envelope));
    // lookup gives a pointer that is null when the key is missing; a value that is not a string is
    // ignored.
    if (const Json *version = lookup(data, "min_app_version"); version && version->is_string()) {
        const QString text = fromUtf8(version->get_ref<const std::string &>());
        // Copied before the call, as in raiseFailure, so the callback may replace the hook while
        // it runs.
        if (const auto callback = hooks().onMinAppVersion; callback && !text.isEmpty())
            callback(text);
    }
    return data;
}

// Answers bigger than offThreadAnswerBytes are decoded through runOffThreadIf with `large` set,
// and the flag is kept in the Answer so the readers can do the same.
QCoro::Task<ApiService::Answer> ApiService::postTask(AuthService auth, QString actionText, FormFields fields)
{
    const SentForm sent = co_await postBody(auth, std::move(actionText), std::move(fields));
    const QByteArray body = sent.body;
    const bool large = body.size() > offThreadAnswerBytes;
    // The body is captured by value, so the decoding lambda owns its input wherever it runs.
    auto decode = [body] { return std::make_shared<Json>(Envelope::decode(body)); };
    auto envelope = co_await runOffThreadIf(large, std::move(decode));
    // The envelope is checked only after decoding. Its data goes into a shared pointer that the
    // readers can move into their own lambdas and reset.
    co_return Answer{std::make_shared<Json>(acceptedData(auth, std::move(*envelope), sent.tokenGeneration)), large};
}

// Envelope::decode fills a RecordListReader while it parses, and the list is taken only after
// acceptedData has passed. A refusal therefore throws before any record is handed out.
template<typename T>
QCoro::Task<ApiService::ListAnswer<T>> ApiService::postListAnswer(AuthService auth, QString actionText,
                                                                  FormFields fields,
                                                                  std::vector<std::string_view> keys,
                                                                  ListPresence presence)
{
    const SentForm sent = co_await postBody(auth, std::move(actionText), std::move(fields));
    const QByteArray body = sent.body;
    // The list's records are made while the answer is parsed (on a worker for
    // a large answer), so its JSON is never held whole.
    struct Decoded
    {
        Json envelope;
        RecordListReader<T> list;
    };
    // The keys move into the lambda as string views; they point into the callers' string literals,
    // which outlive the task.
    auto decode = [body, keys = std::move(keys), presence] {
        RecordListReader<T> list(keys, presence);
        Json envelope = Envelope::decode(body, &list);
        return Decoded{std::move(envelope), std::move(list)};
    };
    Decoded decoded = co_await runOffThreadIf(body.size() > offThreadAnswerBytes, std::move(decode));
    ListAnswer<T> answer;
    answer.data = acceptedData(auth, std::move(decoded.envelope), sent.tokenGeneration);
    // take is handed the accepted data along with the records that were collected during parsing.
    answer.list = decoded.list.take(answer.data);
    co_return answer;
}

// The same post as postListAnswer, keeping only the list and dropping the rest of `data`.
template<typename T>
QCoro::Task<QList<T>> ApiService::postList(AuthService auth, QString actionText, FormFields fields,
                                           std::vector<std::string_view> keys, ListPresence presence)
{
    ListAnswer<T> answer = co_await postListAnswer<T>(std::move(auth), std::move(actionText), std::move(fields),
                                                      std::move(keys), presence);
    co_return std::move(answer.list);
}

QCoro::Task<QString> ApiService::uploadLogo(QString filePath) const
{
    return uploadLogoTask(m_auth, std::move(filePath));
}

// Uploads go through HttpTransport::postFile with the action name passed on its own rather than
// through postBody. They use uploadTimeout instead of actionTimeout.
QCoro::Task<QString> ApiService::uploadLogoTask(AuthService auth, QString filePath)
{
    QCoro::Task<SessionToken> reading = requireToken(auth);
    const SessionToken session = co_await std::move(reading);
    // The backend files the logo by its declared type; a kind it does not
    // take goes as plain bytes and is refused there.
    const QByteArray contentType = logo_file::contentType(QFileInfo(filePath).fileName())
                                       .value_or(QByteArrayLiteral("application/octet-stream"));
    QCoro::Task<QByteArray> sending = HttpTransport::postFile(auth.config().endpoint, actionName("upload_logo"),
                                                              filePath, contentType, session.token,
                                                              auth.config().uploadTimeout);
    const QByteArray body = co_await std::move(sending);
    Json envelope = Envelope::decode(body);
    // Unlike other actions, an accepted upload without a data object is no answer.
    if (Envelope::succeeded(envelope)) {
        const Json *data = lookup(envelope, "data");
        if (!data || !data->is_object())
            throw ReadError(QStringLiteral("Unexpected response from server: no data"));
    }
    const Json data = acceptedData(auth, std::move(envelope), session.generation, QStringLiteral("Upload failed"));
    // The stored image's address is read from `url` in the accepted data.
    co_return text(data, {"url"});
}

QCoro::Task<void> ApiService::logout() const
{
    return logoutTask(*this);
}

// Takes ApiService by value so the logout can finish after its caller is gone. Each step swallows
// std::exception on its own, so the local logout runs even when the backend post fails.
QCoro::Task<void> ApiService::logoutTask(ApiService self)
{
    try {
        co_await self.post(actionName("logout"));
    } catch (const std::exception &) {
        // The local session ends whatever the backend says.
    }
    try {
        co_await self.m_auth.logout();
    } catch (const std::exception &) {
    }
}

QCoro::Task<Account> ApiService::getAccount() const
{
    return readAfter(postAnswer(actionName("get_account")), [](const Json &data) { return Account::fromJson(data); });
}

QCoro::Task<DashboardData> ApiService::getDashboardData() const
{
    return dashboardTask(*this);
}

// Works out the reseller name in three steps, each used only when the one before gives nothing:
// the dashboard data, then the stored name trimmed, then a name derived from the stored email. The
// dashboard is read off-thread when the answer was large.
QCoro::Task<DashboardData> ApiService::dashboardTask(ApiService self)
{
    Answer answer = co_await self.postAnswer(actionName("dashboard"));
    QString name = DashboardData::resellerNameFromData(*answer.data);
    if (name.isEmpty())
        name = (co_await self.m_auth.getName()).value_or(QString()).trimmed();
    if (name.isEmpty())
        name = DashboardData::resellerNameFromEmail(co_await self.m_auth.getEmail());
    const bool large = answer.large;
    auto read = [data = std::move(answer.data), name]() mutable {
        DashboardData dashboard = DashboardData::fromJson(*data, name);
        data.reset();
        return dashboard;
    };
    co_return co_await runOffThreadIf(large, std::move(read));
}

// Posts the same dashboard action and reads the settings through objectOrSelf with the keys
// store_settings and store.
QCoro::Task<StoreSettings> ApiService::getStoreSettings() const
{
    return readAfter(postAnswer(actionName("dashboard")), [](const Json &data) {
        return StoreSettings::fromJson(objectOrSelf(data, {"store_settings", "store"}));
    });
}

// The margin goes as a plain integer string, for example 15 becomes "15".
QCoro::Task<void> ApiService::updateProfitMargin(qint64 margin) const
{
    return ignoreData(post(actionName("update_profit_margin"), {{QStringLiteral("profit_margin"), QString::number(margin)}}));
}

QCoro::Task<void> ApiService::updateStoreName(QString name) const
{
    return ignoreData(post(actionName("update_store_name"), {{QStringLiteral("portal_name"), name}}));
}

// The rate is always sent as "1.0", whatever the code and symbol.
QCoro::Task<void> ApiService::updateCurrency(QString code, QString symbol) const
{
    return ignoreData(post(actionName("update_currency"), {{QStringLiteral("currency_code"), code},
                                                           {QStringLiteral("currency_symbol"), symbol},
                                                           {QStringLiteral("currency_rate"), QStringLiteral("1.0")}}));
}

QCoro::Task<void> ApiService::toggleStorefront(bool enabled) const
{
    return ignoreData(post(actionName("toggle_storefront"), {{QStringLiteral("enabled"), flag(enabled)}}));
}

QCoro::Task<void> ApiService::toggleSupportChat(bool enabled) const
{
    return ignoreData(post(actionName("toggle_chat"), {{QStringLiteral("enabled"), flag(enabled)}}));
}

QCoro::Task<QList<Product>> ApiService::getProducts() const
{
    // Optional presence: a products list may be absent from the data, which the header documents
    // as giving an empty list.
    return postList<Product>(m_auth, actionName("get_products"), {}, {"products"}, ListPresence::Optional);
}

QCoro::Task<void> ApiService::toggleProduct(QString productKey, bool isActive) const
{
    return ignoreData(post(actionName("toggle_product"),
                           {{QStringLiteral("product_key"), productKey}, {QStringLiteral("is_active"), flag(isActive)}}));
}

QCoro::Task<SetupStatus> ApiService::getSetupStatus() const
{
    return readAfter(postAnswer(actionName("get_setup_status")), [](const Json &data) { return SetupStatus::fromJson(data); });
}

QCoro::Task<void> ApiService::completeOnboarding() const
{
    return ignoreData(post(actionName("complete_onboarding")));
}

QCoro::Task<void> ApiService::updateSubdomain(QString subdomain) const
{
    return ignoreData(post(actionName("update_subdomain"), {{QStringLiteral("subdomain"), subdomain}}));
}

QCoro::Task<QString> ApiService::updateCustomDomain(QString customDomain) const
{
    return readAfter(postAnswer(actionName("update_custom_domain"), {{QStringLiteral("custom_domain"), customDomain}}),
                     [](const Json &data) { return plainText(data, "cname_target").value_or(QString()); });
}

QCoro::Task<void> ApiService::updateColors(QString primaryColor, QString secondaryColor) const
{
    return ignoreData(post(actionName("update_colors"), {{QStringLiteral("primary_color"), primaryColor},
                                                     {QStringLiteral("secondary_color"), secondaryColor}}));
}

QCoro::Task<QString> ApiService::getStripeConnectUrl() const
{
    return readAfter(postAnswer(actionName("get_stripe_connect_url")), [](const Json &data) { return text(data, {"url"}); });
}

QCoro::Task<QString> ApiService::getAutoLoginUrl(QString section) const
{
    return readAfter(postAnswer(actionName("get_autologin_url"), {{QStringLiteral("section"), section}}),
                     [](const Json &data) { return text(data, {"url"}); });
}

// Search is sent only when not empty. The clients list is Required here, unlike products.
QCoro::Task<QList<Client>> ApiService::getClients(QString search) const
{
    FormFields fields;
    if (!search.isEmpty())
        fields.append({QStringLiteral("search"), search});
    return postList<Client>(m_auth, actionName("clients"), fields, {"clients"}, ListPresence::Required);
}

// The page number is always sent. `total` stays empty unless the data is an object that has that
// key.
QCoro::Task<ClientsListPage> ApiService::getClientsPage(QString search, int page) const
{
    FormFields fields;
    if (!search.isEmpty())
        fields.append({QStringLiteral("search"), search});
    fields.append({QStringLiteral("page"), QString::number(page)});
    QCoro::Task<ListAnswer<Client>> posting =
        postListAnswer<Client>(m_auth, actionName("clients"), fields, {"clients"}, ListPresence::Required);
    ListAnswer<Client> answer = co_await std::move(posting);
    ClientsListPage out{std::move(answer.list), std::nullopt};
    if (answer.data.is_object()) {
        if (const Json *total = readers::lookup(answer.data, "total"))
            out.total = readers::toInt(total);
    }
    co_return out;
}

QCoro::Task<QList<Client>> ApiService::getAllClients(QString search) const
{
    return allClientsTask(*this, std::move(search));
}

// Example: page 1 brings 50 clients with total 120, page 2 brings 50 more, and page 3 brings 20,
// making 120, which reaches the total and stops. A backend that ignores `page` returns the same
// ids again on page 2, so bringsNew stays false and the loop stops with page 1 alone.
QCoro::Task<QList<Client>> ApiService::allClientsTask(ApiService self, QString search)
{
    QList<Client> all;
    QSet<qint64> seen;
    for (int page = 1; page <= maxClientPages; ++page) {
        QCoro::Task<ClientsListPage> reading = self.getClientsPage(search, page);
        const ClientsListPage got = co_await std::move(reading);
        // Page 1 counts as new even with nothing seen yet; an empty page still stops the loop
        // below.
        bool bringsNew = page == 1;
        for (const Client &client : got.clients)
            bringsNew = bringsNew || !seen.contains(client.id());
        if (got.clients.isEmpty() || !bringsNew)
            break;
        for (const Client &client : got.clients) {
            seen.insert(client.id());
            all.append(client);
        }
        // Without a total, the next page tells: empty, or the same again
        // from a backend that does not page.
        if (got.total && all.size() >= *got.total)
            break;
    }
    co_return all;
}

// Posts the same action as getClientServices; each call makes its own request.
QCoro::Task<Client> ApiService::getClientDetail(qint64 clientId) const
{
    return readAfter(postAnswer(actionName("client_detail"), {{QStringLiteral("client_id"), QString::number(clientId)}}),
                     [](const Json &data) { return Client::fromJson(objectOrSelf(data, {"client"})); });
}

QCoro::Task<QList<Service>> ApiService::getClientServices(qint64 clientId) const
{
    return postList<Service>(m_auth, actionName("client_detail"), {{QStringLiteral("client_id"), QString::number(clientId)}},
                             {"services"}, ListPresence::Optional);
}

QCoro::Task<QList<Ticket>> ApiService::getTickets() const
{
    return postList<Ticket>(m_auth, actionName("tickets"), {}, {"tickets"}, ListPresence::Required);
}

QCoro::Task<Ticket> ApiService::createTicket(QString subject, QString message) const
{
    return readAfter(postAnswer(actionName("create_ticket"),
                          {{QStringLiteral("subject"), subject}, {QStringLiteral("message"), message}}),
                     [](const Json &data) { return Ticket::fromJson(objectOrSelf(data, {"ticket"})); });
}

QCoro::Task<QList<TicketMessage>> ApiService::getTicketMessages(qint64 ticketId) const
{
    return postList<TicketMessage>(m_auth, actionName("ticket_messages"),
                                   {{QStringLiteral("ticket_id"), QString::number(ticketId)}}, {"messages"},
                                   ListPresence::Required);
}

QCoro::Task<TicketMessage> ApiService::sendTicketReply(qint64 ticketId, QString message) const
{
    return readAfter(postAnswer(actionName("reply_ticket"),
                          {{QStringLiteral("ticket_id"), QString::number(ticketId)},
                           {QStringLiteral("message"), message}}),
                     [](const Json &data) { return TicketMessage::fromJson(objectOrSelf(data, {"message"})); });
}

QCoro::Task<void> ApiService::closeTicket(qint64 ticketId) const
{
    return ignoreData(post(actionName("close_ticket"), {{QStringLiteral("ticket_id"), QString::number(ticketId)}}));
}

QCoro::Task<WalletData> ApiService::getWalletData() const
{
    return walletTask(m_auth);
}

// The history is read while the answer is parsed (on a worker for a large
// one), so it is never held as JSON; the few other fields come from the rest.
QCoro::Task<WalletData> ApiService::walletTask(AuthService auth)
{
    // Named: g++ 12 cannot build a braced list of views inside a co_await.
    std::vector<std::string_view> keys{std::string_view("transactions")};
    // The history list is Optional, so a wallet answer without `transactions` is still read;
    // WalletData takes the rest of the data together with the parsed list.
    ListAnswer<Transaction> answer = co_await postListAnswer<Transaction>(std::move(auth), actionName("wallet"), {},
                                                                          std::move(keys), ListPresence::Optional);
    co_return WalletData::fromJson(answer.data, std::move(answer.list));
}

// Always two decimals, for example 7.5 is sent as "7.50".
QCoro::Task<TopUpIntent> ApiService::createTopUpIntent(double amount) const
{
    return readAfter(postAnswer(actionName("create_topup_intent"),
                                {{QStringLiteral("amount"), QString::number(amount, 'f', 2)}}),
                     [](const Json &data) { return TopUpIntent::fromJson(data); });
}

QCoro::Task<QList<PaymentCard>> ApiService::getCards() const
{
    // The cards may come under either `cards` or `payment_methods`.
    return postList<PaymentCard>(m_auth, actionName("get_cards"), {}, {"cards", "payment_methods"}, ListPresence::Optional);
}

QCoro::Task<void> ApiService::setDefaultCard(QString paymentMethodId) const
{
    return ignoreData(post(actionName("set_default_card"), {{QStringLiteral("payment_method_id"), paymentMethodId}}));
}

QCoro::Task<void> ApiService::deleteCard(QString paymentMethodId) const
{
    return ignoreData(post(actionName("delete_card"), {{QStringLiteral("payment_method_id"), paymentMethodId}}));
}

QCoro::Task<QList<AppNotification>> ApiService::getNotifications() const
{
    return postList<AppNotification>(m_auth, actionName("notifications"), {}, {"notifications"}, ListPresence::Required);
}

QCoro::Task<void> ApiService::dismissNotification(qint64 notificationId) const
{
    return ignoreData(post(actionName("dismiss_notification"),
                           {{QStringLiteral("notification_id"), QString::number(notificationId)}}));
}

// Posts the same action as dismissNotification, with all=1 in place of an id.
QCoro::Task<void> ApiService::dismissAllNotifications() const
{
    return ignoreData(post(actionName("dismiss_notification"), {{QStringLiteral("all"), QStringLiteral("1")}}));
}

// The returned flag is what the backend confirms, not the value that was asked for.
QCoro::Task<bool> ApiService::updateTwoFactor(bool enabled) const
{
    return readAfter(postAnswer(actionName("update_2fa"), {{QStringLiteral("enabled"), flag(enabled)}}),
                     [](const Json &data) { return isLiteralTrue(lookup(data, "two_factor_enabled")); });
}

QCoro::Task<bool> ApiService::updatePushOptIn(bool enabled) const
{
    return readAfter(postAnswer(actionName("update_push_opt"), {{QStringLiteral("enabled"), flag(enabled)}}),
                     [](const Json &data) { return isLiteralTrue(lookup(data, "push_enabled")); });
}

// Both amounts go through money::formDecimal. A missing `auto_topup` gives a default
// AutoTopupSetting, and one that is present but not an object raises ReadError.
QCoro::Task<AutoTopupSetting> ApiService::updateAutoTopup(bool enabled, qint64 minimumBalanceCents,
                                                          qint64 topupAmountCents) const
{
    return readAfter(postAnswer(actionName("update_autotopup"),
                          {{QStringLiteral("enabled"), flag(enabled)},
                           {QStringLiteral("minimum_balance"), money::formDecimal(minimumBalanceCents)},
                           {QStringLiteral("topup_amount"), money::formDecimal(topupAmountCents)}}),
                     [](const Json &data) {
                         const Json *autoTopup = lookup(data, "auto_topup");
                         if (!autoTopup)
                             return AutoTopupSetting{};
                         if (!autoTopup->is_object())
                             throw ReadError(QStringLiteral("Unexpected response from server: \"auto_topup\" is not an object"));
                         return AutoTopupSetting::fromJson(*autoTopup);
                     });
}

// Always sends confirm=DELETE. The backend's message, or "Request received." when none is given,
// is shortened through Envelope::capMessage.
QCoro::Task<QString> ApiService::requestAccountDeletion() const
{
    return readAfter(postAnswer(actionName("delete_account"), {{QStringLiteral("confirm"), QStringLiteral("DELETE")}}),
                     [](const Json &data) {
                         return Envelope::capMessage(text(data, {"message"}, QStringLiteral("Request received.")));
                     });
}

// This and the three methods below forward to AuthService without using post, so no token is
// required.
QCoro::Task<AuthResult> ApiService::registerAccount(QString name, QString email, QString username,
                                                    QString password) const
{
    return m_auth.registerAccount(std::move(name), std::move(email), std::move(username), std::move(password));
}

QCoro::Task<AuthResult> ApiService::googleAuth(QString idToken) const
{
    return m_auth.googleAuth(std::move(idToken));
}

QCoro::Task<AuthResult> ApiService::forgotPassword(QString email) const
{
    return m_auth.forgotPassword(std::move(email));
}

QCoro::Task<AuthResult> ApiService::changePassword(QString currentPassword, QString newPassword) const
{
    return m_auth.changePassword(std::move(currentPassword), std::move(newPassword));
}

} // namespace quorvane
