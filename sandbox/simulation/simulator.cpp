/*
 * Generates background activity on the shared SandboxState when the simulate option is on. A
 * self-rescheduling single-shot timer adds one random notification to every onboarded account each
 * round, and each ticketAwaitsStaff call schedules one delayed staff reply. Both paths look
 * records up by email or id when they fire rather than holding them, so an account or ticket
 * removed in the meantime is simply skipped. Both paths edit the JSON document in place and then
 * call changed(), so the state's onChanged hook runs. Exceptions from unexpected document shapes
 * are swallowed inside the timer callbacks.
 */
#include "sandbox/simulation/simulator.h"

#include "sandbox/sandbox_config.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"

#include <QRandomGenerator>

#include <array>
#include <cstdio>

namespace quorvane::sandbox {

using nlohmann::json;

Simulator::Simulator(SandboxState &state, const SandboxConfig &config, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_config(config)
{
    // Single-shot, so each round can pick a fresh random interval in newNotification instead of
    // repeating a fixed period.
    m_notificationTimer.setSingleShot(true);
    // A throw inside newNotification skips its own restart at the end, so the catch restarts the
    // timer with the plain interval to keep the rounds going.
    connect(&m_notificationTimer, &QTimer::timeout, this, [this] {
        try {
            newNotification();
        } catch (...) {
            // State of an unexpected kind: skip this round, keep the timer going.
            m_notificationTimer.start(m_config.options.notificationIntervalMs);
        }
    });
}

void Simulator::start()
{
    // Without simulate, the notification timer never starts here, and ticketAwaitsStaff schedules
    // nothing either.
    if (!m_config.options.simulate)
        return;
    m_notificationTimer.start(m_config.options.notificationIntervalMs);
}

void Simulator::ticketAwaitsStaff(const std::string &email, std::int64_t ticketId)
{
    if (!m_config.options.simulate)
        return;
    // Delay is base plus up to half of base again, because bounded(n) returns 0..n-1. For example,
    // base 8000 gives bounded(4001), so 8000..12000 ms; base 0 gives an immediate reply.
    const int base = m_config.options.staffReplyDelayMs;
    const int delay = base + QRandomGenerator::global()->bounded(base / 2 + 1);
    // The email string is captured by copy so it outlives the caller's argument, and passing this
    // as context means a pending reply is dropped if the Simulator is destroyed first.
    QTimer::singleShot(delay, this, [this, email, ticketId] {
        try {
            staffReply(email, ticketId);
        } catch (...) {
            // State of an unexpected kind: no reply this time.
        }
    });
}

void Simulator::staffReply(const std::string &email, std::int64_t ticketId)
{
    // The account and ticket are looked up again when the timer fires; a missing account, missing
    // ticket or closed ticket gets no reply.
    json *account = m_state.account(email);
    json *ticket = account ? SandboxState::findById((*account)["tickets"], ticketId) : nullptr;
    if (!ticket || ticket->value("status", std::string()) == "closed")
        return;
    // Answer only the reseller's latest word, once.
    const json *last = nullptr;
    // Scans the whole message list in order, so last ends up as the ticket's most recent message.
    for (const auto &message : (*account)["messages"]) {
        if (message.value("ticket_id", std::int64_t(0)) == ticketId)
            last = &message;
    }
    // A ticket with no messages, or whose latest message is already from staff, is left alone.
    // This also turns several pending timers for one ticket into a single reply.
    if (!last || last->value("admin", false))
        return;
    static const std::array<const char *, 4> replies = {
        "Thanks for reaching out! I've looked into this and applied a fix on our side. Could you check again?",
        "Hi, I'm on it. Could you send the affected domain name so I can take a closer look?",
        "Good news: this has been resolved. Let us know if anything else comes up.",
        "Thanks for the details. I've escalated this to our infrastructure team and will update you shortly."};
    // One timestamp serves both the new message and the ticket's updated field, so the two agree.
    const std::int64_t now = util::now();
    (*account)["messages"].push_back({{"id", m_state.nextId()}, {"ticket_id", ticketId},
                                      {"body", replies[QRandomGenerator::global()->bounded(4)]}, {"admin", true},
                                      {"created", now}, {"v", QRandomGenerator::global()->bounded(100)}});
    (*ticket)["status"] = "admin_reply";
    (*ticket)["updated"] = now;
    // Falls back to "your ticket" when the ticket has no subject.
    m_state.notify(*account, "ticket_reply", "Support replied",
                   "New reply on \"" + ticket->value("subject", std::string("your ticket")) + "\".");
    // Triggers the persistence hook once, after every edit above is in place.
    m_state.changed();
    if (!m_config.options.quiet) {
        std::printf("[Simulate] Staff replied to ticket %lld of %s\n", static_cast<long long>(ticketId), email.c_str());
        std::fflush(stdout);
    }
}

void Simulator::newNotification()
{
    // Only samples with a positive profit touch the wallet and stats; in this table that is the
    // storefront sale alone.
    struct Sample { const char *type; const char *title; const char *message; double profit; };
    static const std::array<Sample, 7> samples = {{
        {"storefront_sale", "New storefront sale", "A client bought Web Hosting (Monthly).", 6.3},
        {"new_client", "New client", "A new client signed up through your storefront.", 0},
        {"service_activated", "Service activated", "SSL Certificate is now active for a client.", 0},
        {"renewal", "Renewal processed", "Business Email renewed for 1 month.", 0},
        {"payment_failed", "Payment failed", "A storefront payment was declined.", 0},
        {"low_balance", "Low balance", "Your wallet balance is running low.", 0},
        {"announcement", "Platform news", "New server locations are available for VPS Hosting.", 0},
    }};
    // Walks every account in the document; accounts that have not finished onboarding get nothing
    // this round.
    for (auto &account : m_state.document()["accounts"]) {
        if (!account.value("onboarding_complete", false))
            continue;
        // Each account draws its own sample, so one round can deliver different kinds to different
        // accounts.
        const Sample &sample = samples[QRandomGenerator::global()->bounded(static_cast<int>(samples.size()))];
        m_state.notify(account, sample.type, sample.title, sample.message);
        if (sample.profit > 0) {
            // Credits the fixed 6.3 profit and counts one sale worth 21.0. For example, profit
            // 342.75 becomes 349.05 and month_sales 23 becomes 24. The wallet balance itself is
            // not moved.
            account["wallet"]["profit"] = account["wallet"].value("profit", 0.0) + sample.profit;
            account["stats"]["month_sales"] = account["stats"].value("month_sales", 0) + 1;
            account["stats"]["month_revenue"] = account["stats"].value("month_revenue", 0.0) + 21.0;
            m_state.addActivity(account, "storefront_sale", "Web Hosting sold on your storefront", 21.0);
        }
    }
    // One changed() per round, however many accounts were touched.
    m_state.changed();
    if (!m_config.options.quiet) {
        std::printf("[Simulate] New notifications delivered\n");
        std::fflush(stdout);
    }
    const int base = m_config.options.notificationIntervalMs;
    // Next round comes at three quarters of base plus up to half of base. For example, base 60000
    // gives 45000..75000 ms.
    m_notificationTimer.start(base * 3 / 4 + QRandomGenerator::global()->bounded(base / 2 + 1));
}

} // namespace quorvane::sandbox
