// Formats the game's content files (JSON with // and /* */ comments) compactly and the same way every
// time: whatever fits on one line within the width is written on one line (a vector, a short component),
// the rest one member to a line; comments are kept where they stand. Numbers and strings keep their text.
//
//   lanesprinter_format_content [--check] FILE...
//
// Without --check each file is rewritten in place when its form changes; with --check nothing is written
// and every file whose form would change is named. A file that cannot be read as content is named with
// the reason. Exit status: 0 all formatted, 1 some file is not (with --check) or could not be formatted.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFormat.h"

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            check = true;
        else
            files.push_back(a);
    }
    if (files.empty()) {
        std::cerr << "usage: lanesprinter_format_content [--check] FILE...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            status = 1;
            continue;
        }
        const std::string text = buffer.str();
        std::string formatted;
        try {
            formatted = ls::FormatContent(text);
        } catch (const std::exception& e) {
            std::cerr << file << ": " << e.what() << "\n";
            status = 1;
            continue;
        }
        if (formatted == text) continue;
        if (check) {
            std::cout << file << ": not formatted\n";
            status = 1;
            continue;
        }
        std::string temporary = file + ".formatting";
        std::ofstream outFile(temporary, std::ios::binary | std::ios::trunc);
        outFile << formatted;
        outFile.close();
        if (!outFile || std::rename(temporary.c_str(), file.c_str()) != 0) {
            std::remove(temporary.c_str());
            std::cerr << file << ": cannot be written\n";
            status = 1;
        }
    }
    return status;
}
