/*
 * Declares the hook that adds the wallet actions to an ActionTable.
 */
#pragma once

#include "sandbox/actions/action_context.h"

namespace quorvane::sandbox {

class WalletActions final
{
public:
    static void registerInto(ActionTable &table);
};

} // namespace quorvane::sandbox
