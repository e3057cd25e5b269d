/*
 * Parses the arguments, then prints the usage text and exits, on a usage error or for --help, or
 * builds an App from the options and returns its result.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "scooter: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    App app(std::move(*options));
    return app.Run();
}
