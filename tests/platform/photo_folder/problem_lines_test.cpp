/*
 * Feeds reports to a ProblemLines and checks which become lines at once, which are only counted,
 * and when that count is told.
 */
#include "platform/photo_folder/problem_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrin {
namespace {

TEST(ProblemLines, TheFirstFewAreNamedTheRestCounted) {
    std::vector<std::string> lines;
    {
        ProblemLines problems("/photos", [&](const std::string& line) { lines.push_back(line); });
        problems.Report("/photos/a\x1b.jpg", "empty");
        for (int i = 0; i < 10; ++i) problems.Report("/photos/b.jpg", "not a regular file");
        ASSERT_EQ(lines.size(), ProblemLines::kNamed);
        EXPECT_EQ(lines[0], "/photos/a\\x1b.jpg: empty");
        problems.TellCount();
        ASSERT_EQ(lines.size(), ProblemLines::kNamed + 1);
        // Eleven reports so far, three of them named, leave 8 for the count.
        EXPECT_EQ(lines.back(), "/photos: 8 more files cannot be shown");
        problems.TellCount();  // nothing new: no line
        problems.Report("/photos/c.jpg", "cut short");
        // A report after the count is not named either, though names differ; it waits for the next
        // count, here the one at destruction.
        EXPECT_EQ(lines.size(), ProblemLines::kNamed + 1);
        EXPECT_EQ(problems.Reported(), 12u);
    }
    // What was not told yet is told when the run ends.
    ASSERT_EQ(lines.size(), ProblemLines::kNamed + 2);
    EXPECT_EQ(lines.back(), "/photos: 1 more file cannot be shown");
}

}  // namespace
}  // namespace orrin
