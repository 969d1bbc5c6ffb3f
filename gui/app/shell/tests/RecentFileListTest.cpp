/*
 * Tests the recent-file list: at most four paths, most recent first, no duplicates, kept in a
 * settings file between instances. It also checks the numbered menu texts, which show the folder
 * only when file names clash and double each ampersand.
 */
#include "gui/app/shell/RecentFileList.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;

TEST(RecentFileListTest, FourEntriesMostRecentFirstKeptInTheSettingsFile)
{
    testsupport::TempDir folder;
    const QString settings = QString::fromStdString((folder / "recent.ini").string());
    CRecentFileList list(settings);
    list.Load();
    EXPECT_EQ(list.Count(), 0u);
    // An index past the end gives an empty string rather than failing.
    EXPECT_EQ(list.Get(0), "");
    for (const char* path : {"/p/a.vlprj", "/p/b.vlprj", "/p/c.vlprj", "/p/d.vlprj", "/p/e.vlprj"})
        list.Add(path);
    list.Add("/p/c.vlprj"); // again: moves first, no duplicate
    EXPECT_EQ(list.GetPaths(), (std::vector<std::string>{"/p/c.vlprj", "/p/e.vlprj", "/p/d.vlprj", "/p/b.vlprj"}));
    // Removing index 1 drops /p/e.vlprj, which the reloaded list confirms.
    list.Remove(1);
    list.Save();

    CRecentFileList again(settings);
    again.Load();
    EXPECT_EQ(again.GetPaths(), (std::vector<std::string>{"/p/c.vlprj", "/p/d.vlprj", "/p/b.vlprj"}));
    EXPECT_EQ(again.MenuText(0), "&1 c.vlprj");
}

TEST(RecentFileListTest, MenuTextsKeepTheFolderOfSharedNamesAndEscapeAmpersands)
{
    CRecentFileList list(QStringLiteral("/nonexistent/never-written.ini"));
    list.Add("/x/run.vlprj");
    list.Add("/y/run.vlprj");
    list.Add("/z/R&D.vlprj");
    EXPECT_EQ(list.MenuText(0), "&1 R&&D.vlprj");
    EXPECT_EQ(list.MenuText(1), "&2 /y/run.vlprj");
    EXPECT_EQ(list.MenuText(2), "&3 /x/run.vlprj");
    EXPECT_EQ(list.MenuText(3), "");
}
