/*
 * Lists the account's notifications with an unread count, and removes notifications by id or all
 * at once. Each removal is saved through changed.
 */
#include "sandbox/actions/notification_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

ActionResult notifications(ActionContext &context)
{
    json list = json::array();
    int unread = 0;
    for (const auto &notification : (*context.account)["notifications"]) {
        list.push_back(WireFormat::notification(notification));
        // A notification with no read field counts as unread.
        if (!notification.value("read", false))
            ++unread;
    }
    return ActionResult::success({{"notifications", list}, {"unread_count", unread}});
}

ActionResult dismiss(ActionContext &context)
{
    auto &list = (*context.account)["notifications"];
    // all=1 clears the whole list, whatever notification_id holds, and reports how many were
    // dropped.
    if (context.field("all") == "1") {
        const size_t count = list.size();
        list = json::array();
        context.state.changed();
        return ActionResult::success({{"dismissed", count}});
    }
    if (!context.has("notification_id"))
        return ActionResult::refuse("Missing notification_id.");
    const auto id = util::parseInteger(context.field("notification_id"));
    if (!id)
        return ActionResult::refuse("Invalid notification id.");
    size_t removed = 0;
    // Every entry with the id is removed, so duplicates all go and dismissed can be more than 1.
    for (auto it = list.begin(); it != list.end();) {
        if (it->value("id", std::int64_t(0)) == *id) {
            it = list.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    // Dismissing is idempotent: an id that is already gone is no failure.
    context.state.changed();
    return ActionResult::success({{"dismissed", removed}});
}

} // namespace

void NotificationActions::registerInto(ActionTable &table)
{
    table["notifications"] = {true, notifications};
    table["dismiss_notification"] = {true, dismiss};
}

} // namespace quorvane::sandbox
