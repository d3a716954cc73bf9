// The window changes its language while the journal's thread may be wording a failure: the
// change must not race with it. Run under helgrind (ctest's i18n.language_race), which fails
// on any unsynchronised access; run plainly, it checks that every failure was worded whole.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "i18n/catalogue.h"
#include "journal/journal.h"

namespace meihua {
namespace {

TEST(LanguageRace, ChangingTheLanguageWhileTheJournalWordsAFailure) {
    // A folder where the journal's file should be: opening it always fails, and says why.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("race_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "journal.sqlite3");
    std::atomic<bool> done{false};
    std::thread journalThread([&] {
        for (int i = 0; i < 20; ++i) {
            try {
                Journal journal(folder / "journal.sqlite3");
                ADD_FAILURE() << "a folder opened as a journal";
            } catch (const JournalError& e) {
                EXPECT_FALSE(std::string(e.what()).empty());
            }
        }
        done = true;
    });
    const Language languages[] = {Language::English, Language::Traditional,
                                  Language::Simplified};
    for (int i = 0; !done; ++i) {
        UseLanguage(languages[i % 3]);
        EXPECT_FALSE(std::string(Tr("无法写入起卦记录")).empty());
    }
    journalThread.join();
    UseLanguage(Language::Simplified);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace meihua
