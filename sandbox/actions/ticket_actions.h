/*
 * Declares the hook that adds the support-ticket actions to an ActionTable.
 */
#pragma once

#include "sandbox/actions/action_context.h"

namespace quorvane::sandbox {

class TicketActions final
{
public:
    static void registerInto(ActionTable &table);
};

} // namespace quorvane::sandbox
