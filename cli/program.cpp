// meihua-cast: casts a chart from the command line, on the same core as the window. The
// commands and their options are declared in cli/command_line.cpp; this is the program's entry.

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"
#include "cli/shown_text.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

int main(int argc, char** argv) {
    // The readable output speaks the locale's language; the JSON is the same in every one.
    meihua::UseLanguage(meihua::LanguageOfEnvironment());
    std::string helpFor;
    int status = 0;
    try {
        status = meihua::cli::Run(argc, argv, helpFor);
    } catch (const meihua::cli::UsageError& e) {
        std::cerr << "meihua-cast: "
                  << meihua::cli::ShownLines(
                         meihua::Fill(meihua::Tr("{1}；见 meihua-cast {2}--help"), e.problem,
                                      helpFor.empty() ? "" : helpFor + " "))
                  << "\n";
        status = 2;
    } catch (const meihua::cli::MomentError& e) {
        std::cerr << "meihua-cast: " << meihua::cli::ShownLines(e.what) << "\n";
        status = 2;
    }
    return meihua::cli::FinishOutput(status);
}
