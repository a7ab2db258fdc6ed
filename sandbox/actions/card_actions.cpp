/*
 * Lists the account's saved cards and lets the owner choose the default card or remove one. Cards
 * are found by payment_method_id through cardOf, and changes are saved through
 * SandboxState::changed.
 */
#include "sandbox/actions/card_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

ActionResult cards(ActionContext &context)
{
    json list = json::array();
    for (const auto &card : (*context.account)["cards"])
        list.push_back(WireFormat::card(card));
    // Older accounts answer under the key the platform used first.
    const bool legacy = context.account->value("variant", 0) == 1;
    return ActionResult::success({{legacy ? "payment_methods" : "cards", list}});
}

json *cardOf(ActionContext &context)
{
    // An empty id never matches, even a card stored without an id.
    const std::string id = util::trim(context.field("payment_method_id"));
    for (auto &card : (*context.account)["cards"]) {
        if (!id.empty() && card.value("id", std::string()) == id)
            return &card;
    }
    return nullptr;
}

ActionResult setDefault(ActionContext &context)
{
    json *chosen = cardOf(context);
    if (!chosen)
        return ActionResult::refuse("Card not found.");
    // Exactly the chosen card ends with default set to true. Pointer identity decides this, not
    // the id.
    for (auto &card : (*context.account)["cards"])
        card["default"] = &card == chosen;
    context.state.changed();
    return ActionResult::success({{"message", "Default card updated."}});
}

ActionResult deleteCard(ActionContext &context)
{
    json *chosen = cardOf(context);
    if (!chosen)
        return ActionResult::refuse("Card not found.");
    auto &list = (*context.account)["cards"];
    // Removing the last card is refused only while auto top-up is enabled.
    if (list.size() == 1 && (*context.account)["wallet"]["auto_topup"].value("enabled", false))
        return ActionResult::refuse("Auto top-up uses this card. Turn off auto top-up before removing your last card.");
    // Read before the erase, because chosen points into this list.
    const bool wasDefault = chosen->value("default", false);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (&*it == chosen) {
            list.erase(it);
            break;
        }
    }
    // If the default card was removed, the first remaining card becomes the default. Removing a
    // non-default card leaves the default alone.
    if (wasDefault && !list.empty())
        list[0]["default"] = true;
    context.state.changed();
    return ActionResult::success({{"message", "Card removed."}});
}

} // namespace

void CardActions::registerInto(ActionTable &table)
{
    table["get_cards"] = {true, cards};
    table["set_default_card"] = {true, setDefault};
    table["delete_card"] = {true, deleteCard};
}

} // namespace quorvane::sandbox
