// jigsaw-cut: builds a board from a PNG exactly as the game does, without a window, and writes the cut
// report (and, on request, pictures of the cut). Usage: jigsaw-cut --help.

#include "cut/CutTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return CutTool::Run(args, std::cout, std::cerr);
}
