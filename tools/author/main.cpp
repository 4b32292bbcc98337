// lanebattle-author [--data DIR] [--script FILE|-] [COMMAND ...]
//
// Scripted content work on a data folder (the one holding GameData/; by default the
// source tree's assets/, never an installed copy): the commands run in order on one
// authoring tool, each write is checked by the content checker first and names the
// file it wrote. The first failing command stops the run with exit code 1; what was
// not written stays as it was.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/Log.h"
#include "tools/author/AuthorCommands.h"
#include "tools/author/JsonIOManager.h"

namespace {

const char* Usage() {
    return "usage: lanebattle-author [--data DIR] [--script FILE|-] [COMMAND ...]\n"
           "  --data DIR      the data folder to work on (default: the source tree's assets/)\n"
           "  --script FILE   commands one per line (- for standard input), run before the COMMAND arguments\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = LANEBATTLE_SOURCE_ASSETS;
    std::string script;
    std::vector<std::string> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s%s", Usage(), author::AuthorCommandHelp());
            return 0;
        }
        if ((arg == "--data" || arg == "--script") && i + 1 >= argc) {
            std::fprintf(stderr, "lanebattle-author: %s: a value is missing\n%s", arg.c_str(), Usage());
            return 2;
        }
        if (arg == "--data")
            folder = argv[++i];
        else if (arg == "--script")
            script = argv[++i];
        else
            commands.push_back(arg);
    }
    data::SetLogSink([](const std::string&) {});
    std::string current;
    try {
        author::JsonIOManager manager(folder);
        std::printf("lanebattle-author: data folder %s\n", manager.dataFolder().c_str());
        std::vector<std::string> lines;
        if (!script.empty()) {
            std::ifstream file;
            if (script != "-") {
                file.open(script);
                if (!file) throw author::AuthorError("--script: cannot read '" + script + "'");
            }
            std::istream& in = script == "-" ? std::cin : file;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        lines.insert(lines.end(), commands.begin(), commands.end());
        for (const std::string& line : lines) {
            current = line;
            const std::string said = author::RunAuthorCommand(manager, line);
            if (!said.empty()) std::printf("%s\n", said.c_str());
        }
        // Saves still held at the end are committed, not dropped.
        current = "CommitWrites";
        if (manager.holdingWrites())
            for (const std::string& path : manager.CommitWrites()) std::printf("wrote %s\n", path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanebattle-author: %s%s%s\n", current.empty() ? "" : current.substr(0, 60).c_str(),
                     current.empty() ? "" : ": ", e.what());
        return 1;
    }
    return 0;
}
