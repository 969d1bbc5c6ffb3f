/*
 * Exercises the editing side of the hierarchical grid on a RecordingGrid: the choice lists that
 * combo rows share, how a combo's selection is clamped, the hex text of colour rows, and how a
 * row's edit opens and ends. An edit opens through StartEdit, which may refuse. A combo ends
 * through its list's EndEdit, a text row through a CHGTextEditSession, and a colour row through a
 * dialog run by the grid's UI services. Text and combo ends first ask the grid's item-changing
 * callback, which can refuse, rewrite the text or rebuild the grid; an accepted change then fires
 * the item-changed callback once. Several cases check that nothing touches a row that the
 * callbacks deleted.
 */
#include "gui/grid/model/HGItmColor.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/grid/model/HGColorDialog.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Outils_Controles_HierarchicalGrid;
using testsupport::RecordingGrid;

namespace {

// Registers a choice list under name in grid and fills it so that indices 0, 1 and 2 are Alpha,
// Beta and Gamma; the result is used at once, so each call needs a name not yet used in that grid.
CHGItmComboCtrl* ThreeEntries(CHierarchicalGrid& grid, const std::string& name = "abc")
{
    CHGItmComboCtrl* list = grid.CreateChoiceList(name);
    list->AddString("Alpha");
    list->AddString("Beta");
    list->AddString("Gamma");
    return list;
}

} // namespace

TEST(GridEditTest, SetCurSelClampsToTheList)
{
    RecordingGrid grid;
    CHGItmComboCtrl* list = ThreeEntries(grid);
    struct Case {
        int index;
        int expectedIndex;
        const char* expectedText;
    };
    // Indices 0 to 2 are kept, and any index past the end (3, 5) lands on the last entry. -1 means
    // no selection, with empty text. Other negatives (-2, -100) also land on the last entry rather
    // than on no selection.
    const Case cases[] = {{0, 0, "Alpha"}, {2, 2, "Gamma"}, {5, 2, "Gamma"}, {3, 2, "Gamma"},
                          {-1, -1, ""},    {-2, 2, "Gamma"}, {-100, 2, "Gamma"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case gets a fresh row starting at selection 1, so every SetCurSel starts from the
        // same state.
        CHGItmCombo row(list, "label", 1);
        row.SetCurSel(c.index);
        EXPECT_EQ(row.GetCurSel(), c.expectedIndex);
        EXPECT_EQ(row.GetValueText(), c.expectedText);
        CHGItmCombo constructed(list, "label", c.index); // the constructor does the same
        EXPECT_EQ(constructed.GetValueText(), c.expectedText);
    }
    // With an empty list even index 0 has nothing to clamp to and becomes -1, while a row without
    // a list keeps whatever index it is given (4) and shows no text.
    CHierarchicalGrid bare;
    CHGItmCombo empty(bare.CreateChoiceList("empty"), "label", 0);
    EXPECT_EQ(empty.GetCurSel(), -1);
    CHGItmCombo noList(nullptr, "label", 4);
    EXPECT_EQ(noList.GetCurSel(), 4);
    EXPECT_EQ(noList.GetValueText(), "");
}

TEST(GridEditTest, ColorTextReadsAlphaThenTheColourValue)
{
    // A new colour row starts at mid grey 0x808080 with full alpha 255.
    CHGItmColor row("colour");
    EXPECT_EQ(row.m_color, 0x808080u);
    EXPECT_EQ(row.m_alpha, 255);
    // The text is eight hex digits: the first two are alpha and the last six are the colour value
    // as written, so "ff00ff00" gives alpha 255 and value 0x00FF00.
    row.SetColorText("ff00ff00");
    EXPECT_EQ(row.m_alpha, 255);
    EXPECT_EQ(row.m_color, 0x00FF00u);
    EXPECT_EQ(row.GetColorText(), "ff00ff00");
    row.SetColorText("80FF0000"); // upper case reads too; written back in lower case
    EXPECT_EQ(row.m_alpha, 0x80);
    EXPECT_EQ(row.m_color, 0xFF0000u); // blue in the colour value
    EXPECT_EQ(row.GetColorText(), "80ff0000");
    // GridRgb puts red in the low byte, so red 0x12, green 0x34, blue 0x56 is the value 0x563412,
    // written after alpha 0x80 as "80563412".
    row.m_color = GridRgb(0x12, 0x34, 0x56);
    EXPECT_EQ(row.GetColorText(), "80563412"); // alpha, blue, green, red

    // Text that is too short, empty, too long, not hex or holds a space resets the colour value to
    // 0x808080 but keeps the alpha of the previous good text, here 0x40.
    for (const char* other : {"abc", "", "ff00ff001", "zz00ff00", "ff 0ff00"}) {
        SCOPED_TRACE(other);
        row.SetColorText("4000ff00");
        row.SetColorText(other);
        EXPECT_EQ(row.m_color, 0x808080u);
        EXPECT_EQ(row.m_alpha, 0x40);
    }
}

TEST(GridEditTest, ChoiceListsAreUniquePerGridAndNumbered)
{
    RecordingGrid grid;
    CHGItmComboCtrl* yesNo = grid.CreateChoiceList("yesNo");
    ASSERT_NE(yesNo, nullptr);
    // Control ids start at 100 and go up by one for each list created in the grid.
    EXPECT_EQ(yesNo->GetControlId(), 100);
    EXPECT_EQ(grid.CreateChoiceList("yesNo"), nullptr);
    EXPECT_EQ(grid.GetChoiceList("yesNo"), yesNo);
    EXPECT_EQ(grid.GetChoiceList("yesno"), nullptr); // exact name
    EXPECT_EQ(grid.CreateChoiceList("zupt")->GetControlId(), 101);
    // When the grid cannot make its list windows, no list is returned and nothing is registered
    // under the name.
    grid.listWindowsFail = true;
    EXPECT_EQ(grid.CreateChoiceList("altitudeMode"), nullptr);
    EXPECT_EQ(grid.GetChoiceList("altitudeMode"), nullptr);
    RecordingGrid other;
    EXPECT_NE(other.CreateChoiceList("yesNo"), nullptr); // names are per grid

    // AddString returns the index the entry got; FindStringExact matches case and returns -1 when
    // no entry matches.
    EXPECT_EQ(yesNo->AddString("Yes"), 0);
    EXPECT_EQ(yesNo->AddString("No"), 1);
    EXPECT_EQ(yesNo->FindStringExact("No"), 1);
    EXPECT_EQ(yesNo->FindStringExact("no"), -1);
}

TEST(GridEditTest, ComboOpensOnlyWhenShownUnlockedAndFree)
{
    // Width 300, height 60 and rows of 20 put rows 0 to 2 on the page: the section and the first
    // two combos are shown, while locked, below and none are not.
    RecordingGrid grid(300, 60, 20); // three rows a page
    CHGItmComboCtrl* list = ThreeEntries(grid);
    auto* section = new CHGItmSection("S");
    grid.InsertItem(TVI_ROOT, section, TVI_LAST);
    auto* first = new CHGItmCombo(list, "first", 0);
    auto* second = new CHGItmCombo(list, "second", 1);
    auto* locked = new CHGItmCombo(list, "locked", 1);
    auto* below = new CHGItmCombo(list, "below", 1);
    auto* noList = new CHGItmCombo(nullptr, "none", 1);
    locked->m_locked = true;
    for (CHGItem* row : {static_cast<CHGItem*>(first), static_cast<CHGItem*>(second), static_cast<CHGItem*>(locked), static_cast<CHGItem*>(below), static_cast<CHGItem*>(noList)})
        CHGItem::InsertItem(section, row, TVI_LAST);

    // StartEdit refuses a locked row, a row off the page and a section, and attaches the list to
    // none of them.
    EXPECT_FALSE(locked->StartEdit());
    EXPECT_FALSE(below->StartEdit()); // not on the page
    EXPECT_FALSE(section->StartEdit());
    EXPECT_TRUE(first->StartEdit());
    EXPECT_EQ(list->GetAttachedItem(), first);
    // The edited rectangle is the level-1 row's band: x from 42 to the right edge, y from one
    // pixel under the row's top line (21) down to its bottom (40).
    EXPECT_EQ(grid.editedRect, (CGridRect{42, 21, 300, 40}));
    // One list serves one row at a time: while first holds it, second is refused and no second
    // list is opened.
    EXPECT_FALSE(second->StartEdit()); // held by the first row
    EXPECT_EQ(grid.listsOpened, 1);
    list->EndEdit(true, "Alpha", 0);
    EXPECT_EQ(list->GetAttachedItem(), nullptr);
    EXPECT_TRUE(second->StartEdit());
    // First displayed index 3 brings none onto the page, so its refusal comes from having no list.
    grid.ScrollToIndex(3);
    EXPECT_FALSE(noList->StartEdit());
}

TEST(GridEditTest, ComboEndTakesTheChoiceUnlessCancelledOrRefused)
{
    RecordingGrid grid;
    CHGItmComboCtrl* list = ThreeEntries(grid);
    auto* row = new CHGItmCombo(list, "mode", 0);
    grid.InsertItem(TVI_ROOT, row, TVI_LAST);
    bool accept = true;
    std::vector<std::string> asked;
    int told = 0;
    // Records each text the owner is asked about, with the prefix cancel: for an Escape, and
    // answers with accept.
    grid.SetItemChangingCallback([&](CHGItem*, bool cancel, std::string& text) {
        asked.push_back((cancel ? "cancel:" : "") + text);
        return accept;
    });
    grid.SetItemChangedCallback([&](CHGItem*) { ++told; });

    ASSERT_TRUE(row->StartEdit());
    // A confirmed end asks the owner, takes the chosen index and text, and tells the owner once.
    list->EndEdit(false, "Gamma", 2);
    EXPECT_EQ(row->GetCurSel(), 2);
    EXPECT_EQ(row->GetValueText(), "Gamma");
    EXPECT_EQ(told, 1);

    ASSERT_TRUE(row->StartEdit());
    // A cancelled end still asks the owner (as cancel:Alpha) but keeps the selection at 2 and
    // tells nothing.
    list->EndEdit(true, "Alpha", 0); // Escape
    EXPECT_EQ(row->GetCurSel(), 2);
    ASSERT_TRUE(row->StartEdit());
    list->EndEdit(false, "Alpha", 0);
    // The first end detached the list, so this second end neither asks nor changes the row.
    list->EndEdit(false, "Beta", 1); // ends once
    EXPECT_EQ(row->GetCurSel(), 0);
    ASSERT_TRUE(row->StartEdit());
    list->EndEdit(false, "free text", -1); // no entry selected: the text itself
    EXPECT_EQ(row->GetValueText(), "free text");
    // A refused end asks but keeps the previous text and tells nothing, so told stays at 3: Gamma,
    // Alpha and free text.
    accept = false;
    ASSERT_TRUE(row->StartEdit());
    list->EndEdit(false, "Beta", 1);
    EXPECT_EQ(row->GetValueText(), "free text");
    EXPECT_EQ(told, 3);
    EXPECT_EQ(asked, (std::vector<std::string>{"Gamma", "cancel:Alpha", "Alpha", "free text", "Beta"}));
}

TEST(GridEditTest, TextSessionAsksTakesAndTellsOnce)
{
    RecordingGrid grid;
    auto* row = new CHGItmEdit("name", "old");
    grid.InsertItem(TVI_ROOT, row, TVI_LAST);
    std::string answer = "accept";
    int told = 0;
    // The answer picks the case: accept, refuse, or rewrite, which replaces the text before it is
    // taken.
    grid.SetItemChangingCallback([&](CHGItem*, bool cancel, std::string& text) {
        if (answer == "rewrite")
            text = "REWRITTEN";
        return answer != "refuse";
    });
    grid.SetItemChangedCallback([&](CHGItem*) { ++told; });

    struct Case {
        const char* answer;
        bool cancel;
        const char* expected;
        int told;
    };
    // A cancelled end keeps the old text even though the owner would accept, and a refused end
    // keeps it too. Only accepted ends tell the owner, once each, and a rewritten text is the one
    // stored.
    const Case cases[] = {{"accept", false, "typed", 1}, {"accept", true, "old", 0},
                          {"refuse", false, "old", 0},   {"rewrite", false, "REWRITTEN", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.cancel);
        row->SetValueText("old");
        told = 0;
        answer = c.answer;
        ASSERT_TRUE(row->StartEdit());
        EXPECT_EQ(grid.editedRow, row);
        // The session is bound to the row after StartEdit has opened the editor; its End is what
        // commits.
        CHGTextEditSession session(*row);
        session.End(c.cancel, "typed");
        session.End(false, "again"); // a second end does nothing
        EXPECT_EQ(row->GetValueText(), c.expected);
        EXPECT_EQ(told, c.told);
    }
    // m_readOnly makes the text read-only, yet StartEdit still opens; a row whose IsEditable
    // returns false is refused.
    row->m_readOnly = true;
    EXPECT_TRUE(row->IsTextReadOnly());
    EXPECT_TRUE(row->StartEdit()); // read-only text still opens (to copy)
    struct Refusing : CHGItmEdit {
        using CHGItmEdit::CHGItmEdit;
        bool IsEditable() const override { return false; }
    };
    auto* refusing = new Refusing("r");
    grid.InsertItem(TVI_ROOT, refusing, TVI_LAST);
    EXPECT_FALSE(refusing->StartEdit());
}

TEST(GridEditTest, CommitWhoseCallbackRebuildsTheGridTouchesNoDeletedRow)
{
    // Phase 0 rebuilds the grid from the item-changing callback and phase 1 from the item-changed
    // callback, so the edited rows are deleted at each of the two points of an end.
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase == 0 ? "rebuild while asked" : "rebuild when told");
        RecordingGrid grid;
        auto* section = new CHGItmSection("S");
        grid.InsertItem(TVI_ROOT, section, TVI_LAST);
        auto* row = new CHGItmEdit("name", "old");
        CHGItem::InsertItem(section, row, TVI_LAST);
        CHGItmComboCtrl* list = ThreeEntries(grid);
        auto* combo = new CHGItmCombo(list, "mode", 0);
        CHGItem::InsertItem(section, combo, TVI_LAST);
        auto rebuild = [&grid] {
            grid.DeleteAllItems();
            grid.InsertItem(TVI_ROOT, new CHGItmSection("rebuilt"), TVI_LAST);
        };
        grid.SetItemChangingCallback([&](CHGItem*, bool, std::string&) {
            if (phase == 0)
                rebuild();
            return true;
        });
        grid.SetItemChangedCallback([&](CHGItem*) {
            if (phase == 1)
                rebuild();
        });
        bool lost = false;
        {
            // The second argument is called when the session's row is deleted during End;
            // afterwards Row() is null, so the row must not be reached through the session.
            CHGTextEditSession session(*row, [&] { lost = true; });
            session.End(false, "typed");
            EXPECT_TRUE(lost);
            EXPECT_EQ(session.Row(), nullptr);
        }
        // The rebuild left one new section first in the grid. A fresh combo under it uses the same
        // list, which belongs to the grid and outlives DeleteAllItems.
        section = static_cast<CHGItmSection*>(grid.GetFirstItem());
        combo = new CHGItmCombo(list, "mode", 0);
        CHGItem::InsertItem(section, combo, TVI_LAST);
        ASSERT_TRUE(combo->StartEdit());
        // The callback deletes combo while its list is still ending the edit; the list must still
        // end up detached, and the grid must hold only the rebuilt section.
        list->EndEdit(false, "Beta", 1);
        EXPECT_EQ(list->GetAttachedItem(), nullptr);
        EXPECT_EQ(static_cast<CHGItmSection*>(grid.GetFirstItem())->GetCaption(), "rebuilt");
    }
}

TEST(GridEditTest, ColourRowNeverAsksAndKeepsItsAlpha)
{
    RecordingGrid grid;
    // Colour edits go through a dialog rather than the item-changing callback, so asked must stay
    // at 0 throughout.
    auto* row = new CHGItmColor("colour");
    grid.InsertItem(TVI_ROOT, row, TVI_LAST);
    row->SetColorText("40123456");
    int asked = 0, told = 0;
    grid.SetItemChangingCallback([&](CHGItem*, bool, std::string&) { return ++asked, true; });
    grid.SetItemChangedCallback([&](CHGItem*) { ++told; });

    // Without UI services StartEdit still reports true, but no dialog runs and neither the row nor
    // the owner sees any change.
    EXPECT_TRUE(row->StartEdit()); // no services: no dialog, nothing changes
    EXPECT_EQ(told, 0);

    testsupport::FakeUiServices services;
    grid.SetUiServices(&services);
    GridColor shown = 0;
    bool confirm = false;
    // The handler reads the colour shown, writes a new one and returns confirm to say whether the
    // change is taken.
    services.dialogHandler = [&](int id, Outils_Application::DialogArguments& arguments) {
        auto& colour = dynamic_cast<CHGColorDialogArguments&>(arguments);
        EXPECT_EQ(id, kColorDialogId);
        shown = colour.color;
        colour.color = 0xFFABCDEF; // a stray top byte is dropped
        return confirm;
    };
    EXPECT_TRUE(row->StartEdit());
    // From "40123456" only the value 0x123456 reaches the dialog, without the alpha; declining
    // keeps the text and tells nothing.
    EXPECT_EQ(shown, 0x123456u);
    EXPECT_EQ(row->GetColorText(), "40123456");
    EXPECT_EQ(told, 0);

    // On confirm the row takes the low 24 bits of the dialog's colour (0xABCDEF) and keeps its own
    // alpha 0x40. It repaints and tells once, with two dialogs shown in all.
    confirm = true;
    const int repaints = grid.invalidations;
    EXPECT_TRUE(row->StartEdit());
    EXPECT_EQ(row->GetColorText(), "40abcdef");
    EXPECT_GT(grid.invalidations, repaints);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(services.dialogs.size(), 2u);

    // A dialog during which the grid is rebuilt: the row is not touched afterwards.
    services.dialogHandler = [&](int, Outils_Application::DialogArguments&) {
        grid.DeleteAllItems();
        return true;
    };
    // Deleting every row while the dialog is open deletes this row too; the confirmed result is
    // then neither stored nor told, so told stays 1.
    EXPECT_TRUE(row->StartEdit());
    EXPECT_EQ(told, 1);
}
