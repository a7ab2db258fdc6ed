#pragma once

#include <dlfcn.h>

namespace quorvane {

// Points one function of a library opened at run time at its symbol; false
// when the library lacks it (an older or stripped-down build), which callers
// treat as the library not being there at all.
template<typename Function>
bool resolveSymbol(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace quorvane
