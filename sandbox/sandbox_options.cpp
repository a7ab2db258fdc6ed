#include "sandbox/sandbox_options.h"
