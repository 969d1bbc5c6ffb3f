/*
 * Checks the expected behaviour of the path helpers: relative paths between a folder and a file,
 * folder and file-name extraction, relativity tests, joining, canonical form, detection of paths
 * the Windows program stored, and absolute paths. A parameterised table drives PathRelativePathTo,
 * and plain assertions cover the other helpers. Several cases check that '\' separates names only
 * in Windows-stored paths.
 */
#include "model/files/PathUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Metier_Velmar;

// One table row: the folder, the target file, whether the call should succeed, and the expected
// relative path; when ok is false the text is only a label and is never compared.
struct RelativeCase {
    const char* from;
    const char* to;
    bool ok;
    const char* relative;
};

// Gives gtest a readable parameter for failure output: both separators print as '|' and the two
// paths are joined by "_to_", so "/a" and "/a/x" print as "|a_to_|a|x".
void PrintTo(const RelativeCase& c, std::ostream* os) {
    for (const char* text : {c.from, "_to_", c.to})
        for (const char* p = text; *p; ++p)
            *os << (*p == '/' || *p == '\\' ? '|' : *p);
}

class RelativePaths : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativePaths, FromFolderToFile) {
    const RelativeCase& c = GetParam();
    // Seeded so that the next check can prove a failing call leaves its output argument untouched.
    std::string relative = "unchanged";
    EXPECT_EQ(PathRelativePathTo(c.from, c.to, relative), c.ok) << c.from << " -> " << c.to;
    EXPECT_EQ(relative, c.ok ? c.relative : "unchanged");
}

// Successful results always start with "./" or "../" and use '/', even for backslash input.
// Different drives, an empty folder or file, a relative file, and a file equal to the folder all
// fail.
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

    // ".." above the root is dropped ("/../x" gives "/x"), but in a relative path it is kept
    // ("a/../../x" gives "../x"). Windows input comes back with '/' after the first kept
    // separator.
    for (auto [in, out] : {std::pair{"/a/b/../c/./x", "/a/c/x"}, {"/a/b/./", "/a/b"}, {"/../x", "/x"},
                           {"./x", "x"}, {"../x", "../x"}, {"a/../../x", "../x"}, {"", ""},
                           {"C:\\p\\..\\data\\x", "C:\\data/x"}, {"..\\a\\.\\x", "../a/x"}}) {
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

// In a path of this system '\' is a character of a name; only paths the Windows program
// stored (a drive letter, or no '/' at all) take it as a separator.
TEST(PathUtils, ABackslashSeparatesOnlyInWindowsPaths) {
    EXPECT_FALSE(IsWindowsStoredPath("/home/u/back\\slash/x.velin"));
    EXPECT_FALSE(IsWindowsStoredPath("./a\\b.velin"));
    EXPECT_TRUE(IsWindowsStoredPath("C:/data/x.velin"));
    EXPECT_TRUE(IsWindowsStoredPath("..\\data\\x.velin"));

    // In a native path "sub\..\" is a single name, so only the "./" segment is removed.
    std::string native = "/p/back\\slash/./sub\\..\\x.velin";
    CanonicalizePath(native);
    EXPECT_EQ(native, "/p/back\\slash/sub\\..\\x.velin");
    EXPECT_EQ(PathRemoveFileSpec("/p/back\\slash/a\\b.velin"), "/p/back\\slash");
    EXPECT_EQ(PathFindFileName("/p/back\\slash/a\\b.velin"), "a\\b.velin");
    EXPECT_TRUE(PathIsRelative("\\x/y"));
    EXPECT_EQ(PathCombine("/p/a\\", "x"), "/p/a\\/x");
    std::string relative;
    // "back\slash" is one folder name, different from the two folders "back/slash", so the result
    // has to climb out of it first.
    ASSERT_TRUE(PathRelativePathTo("/p/back\\slash", "/p/back/slash/x.velin", relative));
    EXPECT_EQ(relative, "../back/slash/x.velin");
    ASSERT_TRUE(PathRelativePathTo("/p/back\\slash", "/p/back\\slash/x.velin", relative));
    EXPECT_EQ(relative, "./x.velin");

    // A relative path of the Windows program joins a folder of this system with '/'.
    EXPECT_EQ(NativeRelativePath("..\\data\\x.velin"), "../data/x.velin");
    // The path contains '/' and has no drive, so it is native and its backslash stays.
    EXPECT_EQ(NativeRelativePath("./back\\slash/x.velin"), "./back\\slash/x.velin");
    // Windows absolute paths, with or without a drive, are returned unchanged.
    EXPECT_EQ(NativeRelativePath("C:\\data\\x.velin"), "C:\\data\\x.velin");
    EXPECT_EQ(NativeRelativePath("\\data\\x.velin"), "\\data\\x.velin");
}

TEST(PathUtils, AbsolutePathsAgainstTheWorkingFolder) {
    // Relative inputs are resolved against the process working folder, and a native backslash
    // stays inside the name "b\c.vlprj".
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AbsolutePath("a/../b\\c.vlprj"), here + "/b\\c.vlprj");
    EXPECT_EQ(AbsolutePath("./x.vlprj"), here + "/x.vlprj");
    EXPECT_EQ(AbsolutePath("/a/./b/../c.vlprj"), "/a/c.vlprj");
    EXPECT_EQ(AbsolutePath(""), "");
    // A drive path is treated as already absolute and is not resolved.
    EXPECT_EQ(AbsolutePath("C:\\p\\x.vlprj"), "C:\\p\\x.vlprj");
}

} // namespace
