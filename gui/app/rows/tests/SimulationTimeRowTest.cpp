/*
 * Tests the simulation-time row by committing typed text through a text edit session on a
 * recording grid with fake UI services. Each test then checks the stored span, the redisplayed
 * text, the warning message ids and what the grid's changing callback receives. The SimulationTime
 * fixture bundles simulation parameters and span and date adaptors with a simulation-time adaptor
 * built on the last two. It shows elapsed times until UseDates switches it to UTC dates with a
 * known time origin.
 */
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;
using namespace Outils_Controles_HierarchicalGrid;
using Metier_Velmar::CVlmSimulationTimeAdaptor;
using Outils_Temps::CDateTimeSpan;

namespace {

constexpr std::int64_t kSecond = CDateTimeSpan::kTicksPerSecond;

struct SimulationTime {
    SimulationTime() : parameters("absent.velin", "out.velout"), adaptor(&spans, &dates) {}
    // UTC dates from 14/11/2023 22:13:20.
    void UseDates()
    {
        adaptor.SetMode(CVlmSimulationTimeAdaptor::UtcTime);
        parameters.m_timeOriginKnown = true;
        // With this origin a span of 3600 s is expected to read back as 14/11/2023 23:13:20.000,
        // and the 60 s starting value as 22:14:20.000.
        parameters.m_timeOrigin.SetDateTime(2023, 11, 14, 22, 13, 20);
    }
    Metier_Velmar::CVlmSimulationParameters parameters;
    Metier_UserInterface_Text::CDateTimeSpanAdaptor spans;
    Metier_UserInterface_Text::CDateTimeAdaptor dates;
    CVlmSimulationTimeAdaptor adaptor;
};

} // namespace

TEST(SimulationTimeRowTest, EmptyTextIsNoTimeOnlyWhereAllowed)
{
    // Here accepted means no warning is shown, valid is whether the stored span is valid
    // afterwards, and ticks and shown are the stored value and text the test then expects.
    struct Case {
        const char* what;
        bool dates;
        bool allowEmpty;
        const char* typed;
        bool accepted;
        bool valid;
        std::int64_t ticks;
        const char* shown;
    };
    // A refused text leaves the starting 60 s in place and raises message 305. An empty text is
    // accepted only with allowEmpty, and then the row holds an invalid span and shows nothing.
    const Case cases[] = {
        {"empty, allowed", false, true, "", true, false, 0, ""},
        {"empty, not allowed", false, false, "", false, true, 60 * kSecond, "00:01:00.000"},
        {"elapsed time", false, true, "1:00:00", true, true, 3600 * kSecond, "01:00:00.000"},
        {"elapsed time in a unit", false, false, "90 s", true, true, 90 * kSecond, "00:01:30.000"},
        {"junk", false, true, "soon", false, true, 60 * kSecond, "00:01:00.000"},
        {"a date", true, false, "14/11/2023 23:13:20", true, true, 3600 * kSecond, "14/11/2023 23:13:20.000"},
        {"empty among dates, allowed", true, true, "", true, false, 0, ""},
        {"empty among dates, not allowed", true, false, "", false, true, 60 * kSecond, "14/11/2023 22:14:20.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulationTime time;
        if (c.dates)
            time.UseDates();
        testsupport::RecordingGrid grid;
        testsupport::FakeUiServices services;
        grid.SetUiServices(&services);
        auto* section = new CHGItmSection("Period");
        grid.InsertItem(TVI_ROOT, section, TVI_LAST);
        std::vector<std::string> asked;
        grid.SetItemChangingCallback([&](CHGItem*, bool cancel, std::string& text) {
            asked.push_back((cancel ? "cancel:" : "") + text);
            return true;
        });
        auto* row = new CItmSimulationTimeEdit(CDateTimeSpan(60 * kSecond), 304, &time.parameters, &time.adaptor,
                                               c.allowEmpty);
        CHGItem::InsertItem(section, row, TVI_LAST);
        // A temporary session ended without cancel commits c.typed exactly once, so the callback
        // must record a single entry.
        CHGTextEditSession(*row).End(false, c.typed);
        EXPECT_EQ(row->GetValue().IsValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(row->GetValue().GetTicks(), c.ticks);
        }
        EXPECT_EQ(row->GetValueText(), c.shown);
        EXPECT_EQ(services.MessageIds(), c.accepted ? std::vector<int>{} : std::vector<int>{305});
        ASSERT_EQ(asked.size(), 1u);
        // Accepted edits reach the callback as the canonical text, so "90 s" arrives as
        // "00:01:30.000". Refused ones arrive as "cancel:" followed by the typed text.
        EXPECT_EQ(asked[0], c.accepted ? std::string(c.shown) : "cancel:" + std::string(c.typed));
    }
}

TEST(SimulationTimeRowTest, InvalidSpanShowsEmptyOnlyWhenEmptyIsAllowed)
{
    SimulationTime time;
    // Building a span from zero ticks with kInvalid gives a span that is not valid.
    const CDateTimeSpan none(0, CDateTimeSpan::kInvalid);
    CItmSimulationTimeEdit optional(none, 304, &time.parameters, &time.adaptor, true);
    EXPECT_EQ(optional.GetValueText(), "");
    EXPECT_FALSE(optional.GetValue().IsValid());
    CItmSimulationTimeEdit required(none, 304, &time.parameters, &time.adaptor, false);
    // Without allowEmpty, an invalid span is not blanked; the row shows the adaptor's own text for
    // it.
    EXPECT_EQ(required.GetValueText(), "invalid span");
    optional.SetValue(CDateTimeSpan(kSecond));
    EXPECT_EQ(optional.GetValueText(), "00:00:01.000");
}
