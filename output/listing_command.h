// The listing command, main-menu entry 4.
#pragma once

namespace lomi::output {

// Asks for the file name (proposing "lomi.lst"), writes the listing of the
// current profile in the length unit in use and prints it; a blinking line
// says when no printer took it. Does nothing without a current profile. A
// listing that cannot be written is a fatal stop, the file as it was.
// Returns 0.
int listingCommand();

}  // namespace lomi::output
