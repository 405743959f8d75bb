// The current profile and the last dimensions of every family, kept for the
// whole run and shared by the commands.
#pragma once

#include "section/profile.h"

namespace lomi::design {

section::ProfileStore& profileStore();
section::DimensionMemory& dimensionMemory();

}  // namespace lomi::design
