/*
 * Serves the support-ticket actions against the signed-in account's JSON, where tickets and
 * messages sit in two separate arrays joined by each message's ticket_id. Lookups go through
 * ticketOf, which parses ticket_id and fills a refusal when that fails, and message text goes
 * through checkedMessage, so each action can return that refusal unchanged. Actions that write
 * call state.changed() after their edits, and creating or replying also calls the
 * ticketAwaitsStaff hook when one is set. Every answer is shaped through WireFormat.
 */
#include "sandbox/actions/ticket_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// A random number from 0 to 99, stored as "v" on each new ticket and message.
int newVariant()
{
    return QRandomGenerator::global()->bounded(100);
}

// Returns a pointer into the account's tickets array, or null with *refusal set: an unparsable id
// gives "Invalid ticket id." and a parsed id with no matching ticket gives "Ticket not found.".
json *ticketOf(ActionContext &context, ActionResult *refusal)
{
    const auto id = util::parseInteger(context.field("ticket_id"));
    if (!id) {
        *refusal = ActionResult::refuse("Invalid ticket id.");
        return nullptr;
    }
    json *ticket = SandboxState::findById((*context.account)["tickets"], *id);
    if (!ticket)
        *refusal = ActionResult::refuse("Ticket not found.");
    return ticket;
}

// Appends a customer message ("admin" false) and returns a reference to it that the next push into
// messages can invalidate, so replyTicket copies it before further use.
json &addMessage(ActionContext &context, std::int64_t ticketId, const std::string &body)
{
    auto &messages = (*context.account)["messages"];
    messages.push_back({{"id", context.state.nextId()}, {"ticket_id", ticketId}, {"body", body}, {"admin", false},
                        {"created", util::now()}, {"v", newVariant()}});
    return messages.back();
}

// Trims first, so whitespace-only text counts as empty; the 10000 limit is on the trimmed text's
// std::string size, which counts bytes.
std::optional<std::string> checkedMessage(ActionContext &context, ActionResult *refusal)
{
    const std::string message = util::trim(context.field("message"));
    if (message.empty()) {
        *refusal = ActionResult::refuse("Please enter a message.");
        return std::nullopt;
    }
    if (message.size() > 10000) {
        *refusal = ActionResult::refuse("The message is too long.");
        return std::nullopt;
    }
    return message;
}

ActionResult tickets(ActionContext &context)
{
    // Sorts pointers rather than copies, newest "updated" first, with a missing "updated" counting
    // as 0; stable_sort keeps stored order among equal times, e.g. two tickets both updated at 100
    // keep their array order.
    std::vector<const json *> sorted;
    for (const auto &ticket : (*context.account)["tickets"])
        sorted.push_back(&ticket);
    std::stable_sort(sorted.begin(), sorted.end(), [](const json *a, const json *b) {
        return a->value("updated", std::int64_t(0)) > b->value("updated", std::int64_t(0));
    });
    json list = json::array();
    for (const json *ticket : sorted)
        list.push_back(WireFormat::ticket(*ticket));
    return ActionResult::success({{"tickets", list}});
}

ActionResult createTicket(ActionContext &context)
{
    const std::string subject = util::trim(context.field("subject"));
    if (subject.empty())
        return ActionResult::refuse("Please enter a subject.");
    // Unlike the message limit, the subject limit is measured on util::q(subject) rather than on
    // the std::string bytes.
    if (util::q(subject).size() > 150)
        return ActionResult::refuse("The subject must be 150 characters or fewer.");
    ActionResult refusal;
    const auto message = checkedMessage(context, &refusal);
    if (!message)
        return refusal;
    // The ticket and its first message draw ids from the same nextId counter, and created equals
    // updated at creation.
    const std::int64_t id = context.state.nextId();
    const std::int64_t now = util::now();
    auto &list = (*context.account)["tickets"];
    list.push_back({{"id", id}, {"subject", subject}, {"status", "open"}, {"created", now}, {"updated", now}, {"v", newVariant()}});
    // The reply is built from this copy of the stored ticket, taken before addMessage writes to
    // the account.
    const json ticket = list.back();
    addMessage(context, id, *message);
    context.state.changed();
    // The hook receives the account's email and the new ticket id; it is skipped when unset.
    if (context.hooks.ticketAwaitsStaff)
        context.hooks.ticketAwaitsStaff(context.email(), id);
    return ActionResult::success({{"ticket", WireFormat::ticket(ticket)}});
}

ActionResult ticketMessages(ActionContext &context)
{
    ActionResult refusal;
    json *ticket = ticketOf(context, &refusal);
    if (!ticket)
        return refusal;
    // Messages are matched by ticket_id across the whole messages array and kept in stored order.
    const std::int64_t id = ticket->value("id", std::int64_t(0));
    json list = json::array();
    for (const auto &message : (*context.account)["messages"]) {
        if (message.value("ticket_id", std::int64_t(0)) == id)
            list.push_back(WireFormat::message(message));
    }
    return ActionResult::success({{"ticket", WireFormat::ticket(*ticket)}, {"messages", list}});
}

ActionResult replyTicket(ActionContext &context)
{
    ActionResult refusal;
    json *ticket = ticketOf(context, &refusal);
    if (!ticket)
        return refusal;
    // The closed check runs before the message check, so an empty reply to a closed ticket gets
    // the closed refusal.
    if (ticket->value("status", std::string()) == "closed")
        return ActionResult::refuse("This ticket is closed. Open a new ticket to continue.");
    const auto text = checkedMessage(context, &refusal);
    if (!text)
        return refusal;
    // A reply reopens the ticket whatever its status (e.g. "admin_reply" becomes "open") and moves
    // updated to now, which puts it first in the tickets list.
    const std::int64_t id = ticket->value("id", std::int64_t(0));
    (*ticket)["status"] = "open";
    (*ticket)["updated"] = util::now();
    const json message = addMessage(context, id, *text);
    context.state.changed();
    if (context.hooks.ticketAwaitsStaff)
        context.hooks.ticketAwaitsStaff(context.email(), id);
    return ActionResult::success({{"message", WireFormat::message(message)}});
}

// The current status is not checked, so closing an already closed ticket only refreshes updated.
ActionResult closeTicket(ActionContext &context)
{
    ActionResult refusal;
    json *ticket = ticketOf(context, &refusal);
    if (!ticket)
        return refusal;
    (*ticket)["status"] = "closed";
    (*ticket)["updated"] = util::now();
    context.state.changed();
    return ActionResult::success({{"ticket_id", ticket->value("id", std::int64_t(0))}, {"status", "closed"}});
}

} // namespace

// Each entry pairs the wire action name with its handler; all five entries use the same leading
// true.
void TicketActions::registerInto(ActionTable &table)
{
    table["tickets"] = {true, tickets};
    table["create_ticket"] = {true, createTicket};
    table["ticket_messages"] = {true, ticketMessages};
    table["reply_ticket"] = {true, replyTicket};
    table["close_ticket"] = {true, closeTicket};
}

} // namespace quorvane::sandbox
