// The result every module answers across its borders (success, or a code
// with the message to show), for the engine's callers.
#pragma once

#include "base/Result.h"
