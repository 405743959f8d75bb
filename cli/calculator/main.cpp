/*
 * Passes the words after the program name and the standard streams to the calculator's run.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/calculator/calculator.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return lomi::section::calculator::run(arguments, std::cin, std::cout, std::cerr);
}
