// The state a run of the program starts with, put back around every test of
// the executables that link this library: each test finds a fresh headless
// PC on the delivered drive (VGA, no keys), the start colour scheme and
// graphics layout, millimetres, no stroke font or message file loaded, an
// empty profile store and the start dimensions of every family, whatever the
// test before it left. A test may still install a PC of its own.
#pragma once

namespace lomi::test_support {

void resetProgramState();

}  // namespace lomi::test_support
