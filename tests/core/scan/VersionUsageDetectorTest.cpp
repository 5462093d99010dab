/*
 * Checks how the Gradle versions in use are read from wrapper files, first from texts alone and
 * then from real folder trees below a temporary home. wrapper() builds the text for both parts and
 * wrapperAt() puts it on disk, so most cases differ only in where a file lies and which version it
 * names. The versions come back as a set without order, so they are turned into sorted texts
 * before they are compared. Where calls have to be counted or made to fail, a FailingFileManager
 * is put around the real one.
 */
#include "core/scan/VersionUsageDetector.h"

#include "core/files/LocalFileManager.h"
#include "support/FailingFileManager.h"
#include "support/FileTreeTools.h"
#include "support/TempHome.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brimvale;
using brimvale::testing::FailingFileManager;
using brimvale::testing::makeLink;
using brimvale::testing::TempHome;

namespace {

// Comparing the raw text keeps 8.5 and 8.5.0 apart.
std::optional<std::string> rawOf(const std::optional<SemanticVersion> &version)
{
    return version ? std::optional<std::string>(version->raw) : std::nullopt;
}

// Sorted as text, not as versions: 8.10 would come before 8.5, and expected lists have to be
// written in that order.
std::vector<std::string> sortedRaws(const std::unordered_set<SemanticVersion> &versions)
{
    std::vector<std::string> out;
    for (const SemanticVersion &version : versions)
        out.push_back(version.raw);
    std::sort(out.begin(), out.end());
    return out;
}

// lineEnd closes each line, so with "\r" the whole text holds no "\n" at all. The backslash before
// the colon belongs to the text: properties files escape colons that way.
std::string wrapper(const std::string &version, const std::string &lineEnd = "\n")
{
    return "#Tue Jan 02 10:00:00 CET 2024" + lineEnd + "distributionBase=GRADLE_USER_HOME" + lineEnd
        + "distributionUrl=https\\://services.gradle.org/distributions/gradle-" + version
        + "-bin.zip" + lineEnd + "zipStorePath=wrapper/dists" + lineEnd;
}

} // namespace

TEST(VersionUsageDetectorTest, DistributionVersionOfWrapperTexts)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::optional<std::string> raw;
    };
    // Two cases look alike but end differently. "gradle-bin.zip" has no number after the dash, so
    // the line is no match and the search goes on to 8.2. The number of twenty nines does match
    // but is larger than 64 bits can hold, so there is no version, and the 8.5 on the next line is
    // not tried.
    const Case cases[] = {
        {"usual file", wrapper("8.5"), "8.5"},
        {"all distribution", "distributionUrl=https\\://x/gradle-8.5-all.zip\n", "8.5"},
        {"release candidate", "distributionUrl=https\\://x/gradle-8.4-rc-1-bin.zip", "8.4"},
        {"commented out first",
         "#distributionUrl=https\\://x/gradle-7.0-bin.zip\ndistributionUrl=https\\://x/"
         "gradle-8.1-bin.zip\n",
         "8.1"},
        {"only commented out", "# distributionUrl=https\\://x/gradle-7.0-bin.zip\n", std::nullopt},
        {"first line without a number",
         "distributionUrl=https\\://x/gradle-bin.zip\n\n\ndistributionUrl=https\\://x/"
         "gradle-8.2-bin.zip\n",
         "8.2"},
        {"blanks and tabs around", " \t distributionUrl=https\\://x/gradle-8.3-all.zip \t\n",
         "8.3"},
        {"case matters", "DistributionUrl=https\\://x/gradle-8.5-bin.zip\n", std::nullopt},
        {"not at the start", "zip=1 distributionUrl=https\\://x/gradle-8.5-bin.zip\n",
         std::nullopt},
        {"host name is no version",
         "distributionUrl=https\\://services.gradle.org/gradle-9-bin.zip", "9"},
        {"first match decides even without a version",
         "distributionUrl=https\\://x/gradle-99999999999999999999-bin.zip\n"
         "distributionUrl=https\\://x/gradle-8.5-bin.zip\n",
         std::nullopt},
        {"CRLF", wrapper("8.6", "\r\n"), "8.6"},
        {"CR only", wrapper("8.7", "\r"), "8.7"},
        {"empty", "", std::nullopt},
        {"no line ends", "distributionUrl=gradle-1.2.3", "1.2.3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rawOf(VersionUsageDetector::distributionVersion(c.text)), c.raw) << c.what;
}

class GradleVersionsInUseTest : public ::testing::Test
{
protected:
    Location at(const std::string &relative) const
    {
        return Location::fromPath(home.home() + "/" + relative, true);
    }
    void wrapperAt(const std::string &folder, const std::string &version,
                   const std::string &lineEnd = "\n")
    {
        home.writeText(folder + "/gradle-wrapper.properties", wrapper(version, lineEnd));
    }

    TempHome home;
    LocalFileManager files;
};

TEST_F(GradleVersionsInUseTest, ReadsWrapperFilesWhereProjectsKeepThem)
{
    // Counted: a plain project, the sixth level, line ends of other systems, the same
    // version twice, and a version that differs only in its text.
    wrapperAt("Projects/app/gradle/wrapper", "8.5");
    // Levels count from the root down to the file: a, b, c, gradle, wrapper and the file itself
    // make six. With one more folder, d, the file lies on the seventh and is out of reach.
    wrapperAt("Projects/a/b/c/gradle/wrapper", "8.6");
    wrapperAt("Projects/windows/gradle/wrapper", "8.7", "\r\n");
    wrapperAt("Projects/classic/gradle/wrapper", "8.8", "\r");
    wrapperAt("Projects/again/gradle/wrapper", "8.5");
    wrapperAt("Projects/padded/gradle/wrapper", "8.5.0");

    // Not counted: the seventh level, dependency folders, hidden folders, packages.
    wrapperAt("Projects/a/b/c/d/gradle/wrapper", "9.0");
    // Each file that must be left out names a version of its own, so a failure shows which rule
    // let it through.
    wrapperAt("Projects/web/node_modules/pkg/android/gradle/wrapper", "7.1");
    wrapperAt("Projects/ios/Pods/Flutter/gradle/wrapper", "7.2");
    wrapperAt("Projects/.template/gradle/wrapper", "7.3");
    wrapperAt("Projects/Tool.app/Contents/gradle/wrapper", "7.4");

    const std::unordered_set<SemanticVersion> found =
        VersionUsageDetector::gradleVersionsInUse({at("Projects")}, 6, files);
    // The two projects on 8.5 give one element, while 8.5.0 stays a separate one.
    EXPECT_EQ(sortedRaws(found), (std::vector<std::string>{"8.5", "8.5.0", "8.6", "8.7", "8.8"}));

    // A shallower limit stops above the sixth level.
    EXPECT_EQ(sortedRaws(VersionUsageDetector::gradleVersionsInUse({at("Projects")}, 5, files)),
              (std::vector<std::string>{"8.5", "8.5.0", "8.7", "8.8"}));
}

TEST_F(GradleVersionsInUseTest, PassesOverFilesThatAreNotSmallTextFiles)
{
    wrapperAt("Projects/good/gradle/wrapper", "8.5");
    // A pipe of that name would block a reader that opens it as usual.
    home.makeFolder("Projects/pipe/gradle/wrapper");
    ASSERT_EQ(
        ::mkfifo((home.home() + "/Projects/pipe/gradle/wrapper/gradle-wrapper.properties").c_str(),
                 0600),
        0);
    // The text begins with a valid wrapper, and the filling alone is as long as the limit, so the
    // file exceeds it by the length of that wrapper. Reading only the beginning would wrongly give
    // 6.1.
    home.writeText("Projects/huge/gradle/wrapper/gradle-wrapper.properties",
                   wrapper("6.1") + std::string(VersionUsageDetector::maxWrapperFileBytes, '#'));
    // The bytes ff and fe do not occur in valid UTF-8. Everything before them is a usual wrapper,
    // so 6.2 would appear if the file were accepted.
    home.writeText("Projects/binary/gradle/wrapper/gradle-wrapper.properties",
                   wrapper("6.2") + "\xff\xfe\n");
    home.makeFolder("Projects/folder/gradle-wrapper.properties");
    // The folder bears the name of the wanted file; it must not be read as one, yet the search has
    // to go on into it. That 6.3 is found also shows that the file need not lie in gradle/wrapper.
    wrapperAt("Projects/folder/gradle-wrapper.properties/inner", "6.3");

    const std::unordered_set<SemanticVersion> found =
        VersionUsageDetector::gradleVersionsInUse({at("Projects")}, 6, files);
    EXPECT_EQ(sortedRaws(found), (std::vector<std::string>{"6.3", "8.5"}));
}

TEST_F(GradleVersionsInUseTest, FollowsALinkedRootButNoLinkBelowIt)
{
    wrapperAt("elsewhere/linked/gradle/wrapper", "6.4");
    wrapperAt("elsewhere/outside/gradle/wrapper", "6.5");
    home.makeFolder("Projects");
    makeLink(home.home() + "/elsewhere/linked", home.home() + "/LinkedRoot");
    makeLink(home.home() + "/elsewhere/outside", home.home() + "/Projects/outside");
    // elsewhere is not a root, so its versions can be reached only through a link: 6.4 by the
    // linked root, 6.5 by a linked folder and 6.6 by a linked file.
    home.writeText("elsewhere/file.properties", wrapper("6.6"));
    home.makeFolder("Projects/linkfile/gradle/wrapper");
    makeLink(home.home() + "/elsewhere/file.properties",
             home.home() + "/Projects/linkfile/gradle/wrapper/gradle-wrapper.properties");

    // The root that does not exist adds nothing and does not keep the others from being searched.
    const std::unordered_set<SemanticVersion> found = VersionUsageDetector::gradleVersionsInUse(
        {at("Projects"), at("LinkedRoot"), at("missing")}, 6, files);
    EXPECT_EQ(sortedRaws(found), (std::vector<std::string>{"6.4"}));
}

TEST_F(GradleVersionsInUseTest, NoRootsMeansNoDiskAccess)
{
    // No failure is set, so it only counts the calls.
    FailingFileManager counting(files);
    EXPECT_TRUE(VersionUsageDetector::gradleVersionsInUse({}, 6, counting).empty());
    for (auto operation :
         {FailingFileManager::Operation::attributes, FailingFileManager::Operation::walk,
          FailingFileManager::Operation::contentsOfDirectory,
          FailingFileManager::Operation::readFile})
        EXPECT_EQ(counting.calls(operation), 0);
}

TEST_F(GradleVersionsInUseTest, UnreadableFilesAndRootsAreSilent)
{
    wrapperAt("One/gradle/wrapper", "8.1");
    wrapperAt("Two/gradle/wrapper", "8.2");
    FailingFileManager failing(files);
    // Fails the walk of One alone; Two must still be searched.
    failing.fail(FailingFileManager::Operation::walk, EACCES, at("One"));
    EXPECT_EQ(
        sortedRaws(VersionUsageDetector::gradleVersionsInUse({at("One"), at("Two")}, 6, failing)),
        (std::vector<std::string>{"8.2"}));

    // Given without a location, so reading fails for the file in Two as well: the walk finds it,
    // but no version comes of it.
    failing.fail(FailingFileManager::Operation::readFile, EIO);
    EXPECT_TRUE(VersionUsageDetector::gradleVersionsInUse({at("Two")}, 6, failing).empty());
}

TEST_F(GradleVersionsInUseTest, StopsWhenAskedTo)
{
    // There is a version to find, so the empty result can only come from the stop, which is
    // requested before the search begins.
    wrapperAt("Projects/app/gradle/wrapper", "8.5");
    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(
        VersionUsageDetector::gradleVersionsInUse({at("Projects")}, 6, files, source.get_token())
            .empty());
}
