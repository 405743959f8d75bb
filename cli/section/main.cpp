/*
 * Passes the words after the program name to run and exits with its result.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/section/section_cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return lomi::cli::section::run(arguments, std::cin, std::cout, std::cerr);
}
