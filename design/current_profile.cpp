// The one current-profile store and dimension memory of the run.
#include "design/current_profile.h"

namespace lomi::design {

section::ProfileStore& profileStore() {
    static section::ProfileStore store;
    return store;
}

section::DimensionMemory& dimensionMemory() {
    static section::DimensionMemory memory;
    return memory;
}

}  // namespace lomi::design
