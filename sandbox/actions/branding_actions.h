/*
 * Declares the hook that adds the branding actions to an action table.
 */
#pragma once

#include "sandbox/actions/action_context.h"

namespace quorvane::sandbox {

class BrandingActions final
{
public:
    static void registerInto(ActionTable &table);
};

} // namespace quorvane::sandbox
