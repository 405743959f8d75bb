// The classification command of the main menu: asks for the yield strength,
// classifies the current profile and shows the N, Mu and Mv report screens.
#pragma once

#include <string>
#include <string_view>

namespace lomi::classify {

// Main-menu entry 1; does nothing when there is no current profile.
int classificationCommand();

// The text of a message with its trailing white space removed.
std::string trimmedMessage(int number);

}  // namespace lomi::classify
