// The hooks that lower layers raise, connected by the top layer at start-up.
#include "core/hooks.h"

CoreHooks core_hooks;
