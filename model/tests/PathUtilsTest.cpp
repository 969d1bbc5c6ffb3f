#include "model/files/PathUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace Metier_Velmar;

struct RelativeCase {
    const char* from;
    const char* to;
    bool ok;
    const char* relative;
};

void PrintTo(const RelativeCase& c, std::ostream* os) {
    for (const char* text : {c.from, "_to_", c.to})
        for (const char* p = text; *p; ++p)
            *os << (*p == '/' || *p == '\\' ? '|' : *p);
}

class RelativePaths : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativePaths, FromFolderToFile) {
    const RelativeCase& c = GetParam();
    std::string relative = "unchanged";
    EXPECT_EQ(PathRelativePathTo(c.from, c.to, relative), c.ok) << c.from << " -> " << c.to;
    EXPECT_EQ(relative, c.ok ? c.relative : "unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelativePaths,
    testing::Values(RelativeCase{"/a/project", "/a/project/x.velin", true, "./x.velin"},
                    RelativeCase{"/a/project", "/a/project/sub/x.velin", true, "./sub/x.velin"},
                    RelativeCase{"/a/project", "/a/data/x.velin", true, "../data/x.velin"},
                    RelativeCase{"/a/b/c", "/x.velin", true, "../../../x.velin"},
                    RelativeCase{"/", "/x.velin", true, "./x.velin"},
                    RelativeCase{"C:\\p", "D:\\data\\x.velin", false, "other_drive"},
                    RelativeCase{"C:\\p", "C:\\data\\x.velin", true, "../data/x.velin"},
                    RelativeCase{"/a", "", false, "empty_file"},
                    RelativeCase{"", "/a/x", false, "no_folder"},
                    RelativeCase{"/a", "rel/x", false, "relative_file"},
                    RelativeCase{"/a/b", "/a/b", false, "the_folder_itself"}));

TEST(PathUtils, FolderCombineAndCanonical) {
    EXPECT_EQ(PathRemoveFileSpec("/a/b/params.dat"), "/a/b");
    EXPECT_EQ(PathRemoveFileSpec("/params.dat"), "/");
    EXPECT_EQ(PathRemoveFileSpec("params.dat"), "");
    EXPECT_EQ(PathRemoveFileSpec("C:\\p\\params.dat"), "C:\\p");
    EXPECT_TRUE(PathIsRelative(""));
    EXPECT_TRUE(PathIsRelative("..\\x"));
    EXPECT_FALSE(PathIsRelative("/x"));
    EXPECT_FALSE(PathIsRelative("C:\\x"));
    EXPECT_FALSE(PathIsRelative("\\x"));
    EXPECT_EQ(PathCombine("/a/b", "../c/x"), "/a/b/../c/x");
    EXPECT_EQ(PathCombine("/", "x"), "/x");
    EXPECT_EQ(PathCombine("/a", ""), "/a");
    EXPECT_EQ(PathCombine("", "x"), "x");

    for (auto [in, out] : {std::pair{"/a/b/../c/./x", "/a/c/x"}, {"/a/b/./", "/a/b"}, {"/../x", "/x"},
                           {"./x", "x"}, {"../x", "../x"}, {"a/../../x", "../x"}, {"/a/b\\..\\c", "/a/c"}, {"", ""}}) {
        std::string path = in;
        CanonicalizePath(path);
        EXPECT_EQ(path, out) << in;
    }
}

TEST(PathUtils, FileNameWithoutItsFolders) {
    for (auto [in, out] : {std::pair{"/a/b/x.velin", "x.velin"}, {"C:\\data\\x.velin", "x.velin"},
                           {"C:x.velin", "x.velin"}, {"x.velin", "x.velin"}, {"/a/b/", ""}, {"", ""}})
        EXPECT_EQ(PathFindFileName(in), out) << in;
}

} // namespace
