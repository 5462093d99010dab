/*
 * Feeds a table of argument lists to parseCommandLine and compares either the whole parsed
 * CommandLine or the exact error text. Naming no target selects all four, names are
 * case-sensitive, and repeated names collapse because the targets form a set.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

using namespace brimvale;
using namespace brimvale::cli;

TEST(CommandLineTest, Parse)
{
    using T = CleanTarget;
    const std::set<T> all{T::cache, T::logs, T::trash, T::dsstore};
    const struct
    {
        std::vector<std::string> arguments;
        // Empty when the arguments must be refused; only then is the error text compared.
        std::optional<CommandLine> parsed;
        const char *error;
    } cases[] = {
        {{}, CommandLine{all, false, false}, ""},
        {{"--dry-run"}, CommandLine{all, true, false}, ""},
        {{"logs"}, CommandLine{{T::logs}, false, false}, ""},
        {{"dsstore", "cache", "cache"}, CommandLine{{T::cache, T::dsstore}, false, false}, ""},
        {{"trash", "--dry-run"}, CommandLine{{T::trash}, true, false}, ""},
        {{"--help"}, CommandLine{all, false, true}, ""},
        {{"caches"},
         std::nullopt,
         "unknown target 'caches' (expected cache, logs, trash or dsstore)"},
        {{"Cache"},
         std::nullopt,
         "unknown target 'Cache' (expected cache, logs, trash or dsstore)"},
        {{""}, std::nullopt, "unknown target '' (expected cache, logs, trash or dsstore)"},
        {{"--force"}, std::nullopt, "unknown option '--force'"},
        {{"-n", "cache"}, std::nullopt, "unknown option '-n'"},
        {{"--dry-run=yes"}, std::nullopt, "unknown option '--dry-run=yes'"},
    };
    for (const auto &c : cases) {
        const auto result = parseCommandLine(c.arguments);
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments.front();
        if (c.parsed) {
            // ASSERT ends the test here, so value() is not called on a failed result.
            ASSERT_TRUE(result.ok()) << name << ": " << result.error();
            EXPECT_EQ(result.value(), *c.parsed) << name;
        } else {
            ASSERT_FALSE(result.ok()) << name;
            EXPECT_EQ(result.error(), c.error) << name;
        }
    }
}
