// lanebattle-validate [--data DIR] [--allow-missing-templates]
//
// Checks the shipped content: prints one line per fault ("file: key or identifier: what
// is wrong") and exits 1 on any fault, or prints a one-line summary and exits 0.
// A unit template that a record implies but that does not exist is a fault; with
// --allow-missing-templates (content still being written) it is only a warning on stderr.
#include <cstdio>
#include <string>

#include "engine/services/Files.h"
#include "tools/validate/ContentCheck.h"

int main(int argc, char** argv) {
    std::string data = engine::Files::DataRoot();
    bool strictTemplates = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (arg == "--allow-missing-templates") {
            strictTemplates = false;
        } else {
            std::fprintf(stderr, "usage: lanebattle-validate [--data DIR] [--allow-missing-templates]\n");
            return 2;
        }
    }
    engine::Files::SetDataRoot(data);

    const validate::CheckResult result = validate::CheckContent(data);
    for (const validate::Fault& f : result.faults) std::printf("%s\n", validate::FormatFault(f).c_str());
    for (const validate::Fault& f : result.missingTemplates) {
        if (strictTemplates)
            std::printf("%s\n", validate::FormatFault(f).c_str());
        else
            std::fprintf(stderr, "warning: %s\n", validate::FormatFault(f).c_str());
    }

    const size_t faults = result.faults.size() + (strictTemplates ? result.missingTemplates.size() : 0);
    if (faults > 0) {
        std::fprintf(stderr, "lanebattle-validate: %zu fault(s) in %s\n", faults, data.c_str());
        return 1;
    }
    std::printf("lanebattle-validate: %s checked in %s: no faults", result.summary.c_str(), data.c_str());
    if (!result.missingTemplates.empty()) std::printf(" (%zu templates missing)", result.missingTemplates.size());
    std::printf("\n");
    return 0;
}
