#include <cstdio>
#include <string_view>

#include "app/windows/application.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: meihua [--help | --version]\n"
    "\n"
    "Opens the window of Plum Blossom Numerology (梅花易数): cast a chart by the moment, a\n"
    "count, two lengths or written characters (and by 后天 images, lunar dates or an added\n"
    "number under 其他起卦…), read it (体用, 五行, 旺衰) and keep every case in the journal\n"
    "on this machine. The same casts are on the command line through meihua-cast(1).\n"
    "\n"
    "Options:\n"
    "  -h, --help   this text\n"
    "  --version    the program's version\n"
    "\n"
    "Other arguments are ignored. Without a display the program says so and ends with\n"
    "status 2; xvfb-run(1) gives it one.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything of Qt starts, so that they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (word == "--version") {
            std::printf("meihua %s\n", MEIHUA_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return meihua::RunApplication(argv[0]);
}
