// The store command of the catalogue menu.
#pragma once

namespace lomi::catalogue {

// Appends the current profile with its family's dimensions to the catalogue
// on the PC's drive; shows message 252 when there is none, 250 when it could
// not be stored, 251 when the indexes could not be rebuilt.
int storeCurrentProfile();

}  // namespace lomi::catalogue
