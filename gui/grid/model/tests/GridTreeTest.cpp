/*
 * Checks the hierarchical grid's row tree without any window: a RecordingGrid holds the top-level
 * rows, and CHGItem::InsertItem links rows under sections. The helpers read the tree back as
 * sibling links, child labels and the visible row order, so each test can compare what insertion,
 * refusal and collapsing leave behind. The last test sends a value change from an edit row up
 * through its sections to the grid's callbacks, and sends a browse request to the button callback.
 */
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Outils_Controles_HierarchicalGrid;
using testsupport::RecordingGrid;

namespace {

// Sibling links agree with the child list at every level.
void ExpectConsistent(const CHGItem* holder)
{
    // Depth-first: each child's previous and next links must match its neighbours in GetChildren,
    // with null at both ends, and the check recurses into every child.
    const auto& children = holder->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->GetPreviousSibling(), i ? children[i - 1] : nullptr);
        EXPECT_EQ(children[i]->GetNextSibling(), i + 1 < children.size() ? children[i + 1] : nullptr);
        ExpectConsistent(children[i]);
    }
}

// Precondition: every child of holder is a CHGItmStatic, because the static_cast does not check
// the type.
std::vector<std::string> Labels(const CHGItem* holder)
{
    std::vector<std::string> labels;
    for (const CHGItem* child : holder->GetChildren())
        labels.push_back(static_cast<const CHGItmStatic*>(child)->m_label);
    return labels;
}

// Follows GetNextVisible from the first row, so rows under a collapsed section are left out. Any
// row that is not a CHGItmStatic is taken to be a section, and its caption is used.
std::vector<std::string> VisibleLabels(const CHierarchicalGrid& grid)
{
    std::vector<std::string> labels;
    for (const CHGItem* row = grid.GetFirstItem(); row; row = row->GetNextVisible()) {
        if (auto* s = dynamic_cast<const CHGItmStatic*>(row))
            labels.push_back(s->m_label);
        else
            labels.push_back(static_cast<const CHGItmSection*>(row)->GetCaption());
    }
    return labels;
}

} // namespace

TEST(GridTreeTest, LinksAtFirstLastAndAfterASibling)
{
    RecordingGrid grid;
    auto* section = new CHGItmSection("S");
    ASSERT_TRUE(grid.InsertItem(TVI_ROOT, section, TVI_LAST));
    auto* b = new CHGItmStatic("b");
    auto* d = new CHGItmStatic("d");
    ASSERT_TRUE(CHGItem::InsertItem(section, b, TVI_LAST));
    ASSERT_TRUE(CHGItem::InsertItem(section, d, TVI_LAST));
    // Order built: b, then d; a goes in at the front, c after b, and e after d (the last row),
    // which gives a b c d e.
    ASSERT_TRUE(CHGItem::InsertItem(section, new CHGItmStatic("a"), TVI_FIRST));
    ASSERT_TRUE(CHGItem::InsertItem(section, new CHGItmStatic("c"), b));
    ASSERT_TRUE(CHGItem::InsertItem(section, new CHGItmStatic("e"), d));
    EXPECT_EQ(Labels(section), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ExpectConsistent(grid.GetRoot());
    EXPECT_EQ(section->GetParent(), nullptr); // top-level rows have no parent
    EXPECT_EQ(b->GetParent(), section);
    // b reaches the grid through its section, and levels count from the top: the section is 0 and
    // b is 1.
    EXPECT_EQ(b->GetGrid(), &grid);
    EXPECT_EQ(b->GetLevel(), 1);
    EXPECT_EQ(grid.GetFirstDisplayedItem(), section);

    // A subtree built apart gets the grid when it is inserted.
    auto* sub = new CHGItmSection("T");
    auto* leaf = new CHGItmStatic("t1");
    // T is not in the grid yet, so its leaf reports no grid until T is inserted.
    ASSERT_TRUE(CHGItem::InsertItem(sub, leaf, TVI_LAST));
    EXPECT_EQ(leaf->GetGrid(), nullptr);
    ASSERT_TRUE(grid.InsertItem(section, sub, TVI_FIRST));
    EXPECT_EQ(leaf->GetGrid(), &grid);
    EXPECT_EQ(leaf->GetLevel(), 2);
    // T goes first under S, so the visible walk reads S, then T and its leaf, then S's earlier
    // children.
    EXPECT_EQ(VisibleLabels(grid), (std::vector<std::string>{"S", "T", "t1", "a", "b", "c", "d", "e"}));
    ExpectConsistent(grid.GetRoot());
}

TEST(GridTreeTest, InsertRefusalsLinkNothing)
{
    RecordingGrid grid;
    auto* s1 = new CHGItmSection("S1");
    auto* s2 = new CHGItmSection("S2");
    ASSERT_TRUE(grid.InsertItem(TVI_ROOT, s1, TVI_LAST));
    ASSERT_TRUE(grid.InsertItem(TVI_ROOT, s2, TVI_LAST));
    auto* inS2 = new CHGItmStatic("x");
    ASSERT_TRUE(CHGItem::InsertItem(s2, inS2, TVI_LAST));

    CHGItmStatic loose("loose");
    CHGItmSection freeParent("free");
    struct Case {
        const char* what;
        CHGPosition parent;
        CHGItem* row;
        CHGPosition after;
    };
    // Each case breaks one precondition of InsertItem: a null or foreign after, a null row or
    // parent, a row already in a tree, or a row placed under itself.
    const Case cases[] = {
        {"null after", s1, &loose, nullptr},
        {"after not a child of the parent", s1, &loose, inS2},
        {"after a top-level row under a section", s1, &loose, s2},
        {"null row", s1, nullptr, TVI_LAST},
        {"null parent", nullptr, &loose, TVI_LAST},
        {"row already linked", s1, inS2, TVI_LAST},
        {"row already top level", s1, s2, TVI_LAST},
        {"parent is the row itself", &freeParent, &freeParent, TVI_LAST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every refusal must leave the tree untouched. The checks after the loop confirm that s1
        // stayed empty, s2 kept its one row and loose never got a grid.
        EXPECT_FALSE(grid.InsertItem(c.parent, c.row, c.after));
    }
    EXPECT_TRUE(s1->GetChildren().empty());
    EXPECT_EQ(s2->GetChildren().size(), 1u);
    EXPECT_EQ(loose.GetGrid(), nullptr);
    // A row may not go below one of its own descendants.
    auto* child = new CHGItmStatic("c");
    ASSERT_TRUE(CHGItem::InsertItem(&freeParent, child, TVI_LAST));
    // Accepting this would make a cycle, with freeParent below its own child.
    EXPECT_FALSE(CHGItem::InsertItem(child, &freeParent, TVI_LAST));
    ExpectConsistent(grid.GetRoot());
}

TEST(GridTreeTest, VisibleWalkSkipsCollapsedRowsBothWays)
{
    RecordingGrid grid;
    auto* a = new CHGItmSection("A");
    auto* b = new CHGItmSection("B");
    auto* c = new CHGItmSection("C");
    grid.InsertItem(TVI_ROOT, a, TVI_LAST);
    grid.InsertItem(TVI_ROOT, b, TVI_LAST);
    grid.InsertItem(TVI_ROOT, c, TVI_LAST);
    CHGItem::InsertItem(a, new CHGItmStatic("a1"), TVI_LAST);
    auto* a2 = new CHGItmSection("a2");
    CHGItem::InsertItem(a, a2, TVI_LAST);
    auto* a21 = new CHGItmStatic("a21");
    CHGItem::InsertItem(a2, a21, TVI_LAST);
    CHGItem::InsertItem(b, new CHGItmStatic("b1"), TVI_LAST);

    // All sections start expanded, so the walk lists every row depth-first.
    EXPECT_EQ(VisibleLabels(grid), (std::vector<std::string>{"A", "a1", "a2", "a21", "B", "b1", "C"}));
    EXPECT_EQ(a21->GetNextVisible(), b); // climbs to the nearest ancestor with a sibling
    EXPECT_EQ(b->GetPreviousVisible(), a21);
    b->m_expanded = false;
    a2->m_expanded = false;
    // a21's section a2 is collapsed, so a21 counts as hidden even though A is open.
    EXPECT_TRUE(a21->IsHidden());
    EXPECT_EQ(VisibleLabels(grid), (std::vector<std::string>{"A", "a1", "a2", "B", "C"}));
    EXPECT_EQ(c->GetPreviousVisible(), b);
    // Walking back from B stops at a2, the last row still shown under A, and skips its hidden
    // child a21.
    EXPECT_EQ(b->GetPreviousVisible(), a2);
    EXPECT_EQ(a->GetPreviousVisible(), nullptr);
    // Five rows: A, a1, a2, B and C; a21 and b1 sit under collapsed sections.
    EXPECT_EQ(grid.GetVisibleCount(), 5);
    // Reversed walk equals the forward one.
    std::vector<const CHGItem*> forward, backward;
    for (const CHGItem* r = grid.GetFirstItem(); r; r = r->GetNextVisible())
        forward.push_back(r);
    // Walks back from the last shown row and puts each row at the front, so a correct inverse
    // gives the same list as the forward walk.
    for (const CHGItem* r = forward.back(); r; r = r->GetPreviousVisible())
        backward.insert(backward.begin(), r);
    EXPECT_EQ(forward, backward);
}

TEST(GridTreeTest, ChangeWalkClimbsToTheOwnerAndStopsAtAnOverride)
{
    struct Validating : CHGItmSection {
        using CHGItmSection::CHGItmSection;
        // Records the row and refuses the text "bad" outright. Otherwise it appends "!" and passes
        // on to the base, which carries the change upward.
        bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override
        {
            seen = item;
            if (text == "bad")
                return false;
            text += "!";
            return CHGItmSection::OnChildChanging(item, cancel, text);
        }
        CHGItem* seen = nullptr;
    };
    RecordingGrid grid;
    auto* outer = new CHGItmSection("outer");
    auto* inner = new Validating("inner");
    auto* row = new CHGItmEdit("row", "v");
    grid.InsertItem(TVI_ROOT, outer, TVI_LAST);
    CHGItem::InsertItem(outer, inner, TVI_LAST);
    CHGItem::InsertItem(inner, row, TVI_LAST);

    std::string text = "new";
    EXPECT_FALSE(row->OnValueChanging(false, text)); // no owner callback: refused
    std::vector<CHGItem*> asked, told;
    grid.SetItemChangingCallback([&](CHGItem* item, bool cancel, std::string& t) {
        asked.push_back(item);
        // Accepts only "new!", so a true answer proves the inner section ran first and changed the
        // text before the grid saw it.
        return !cancel && t == "new!";
    });
    grid.SetItemChangedCallback([&](CHGItem* item) { told.push_back(item); });
    text = "new";
    EXPECT_TRUE(row->OnValueChanging(false, text));
    EXPECT_EQ(text, "new!");
    EXPECT_EQ(inner->seen, row);
    text = "bad";
    // Validating refuses this one itself, so the grid callback is never asked; that is why asked
    // holds row only once.
    EXPECT_FALSE(row->OnValueChanging(false, text));
    // OnValueChanged reaches the changed callback with the edit row itself, not with a section.
    row->OnValueChanged();
    EXPECT_EQ(asked, (std::vector<CHGItem*>{row}));
    EXPECT_EQ(told, (std::vector<CHGItem*>{row}));

    std::string button = "x";
    EXPECT_FALSE(row->OnBrowse(button)); // no button callback
    grid.SetItemButtonCallback([&](std::string& t, CHGItem* item) {
        t = "browsed";
        // Sets the text and accepts only for row, so a true result shows the row passed itself
        // along.
        return item == row;
    });
    EXPECT_TRUE(row->OnBrowse(button));
    EXPECT_EQ(button, "browsed");
}
