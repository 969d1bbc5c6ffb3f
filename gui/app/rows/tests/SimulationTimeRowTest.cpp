#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "gui/app/grid/model/HGItmSection.h"
#include "gui/app/grid/model/HGTextEditSession.h"
#include "gui/app/rows/ItmSimulationTimeEdit.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;
using namespace Outils_Controles_HierarchicalGrid;
using Outils_Temps::CDateTimeSpan;

namespace {

// Elapsed time only, through a span adaptor.
class ElapsedTimeText : public ISimulationTimeText {
public:
    bool Format(const Metier_Velmar::CVlmSimulationParameters&, std::string& text, const CDateTimeSpan& span) const override
    {
        return spans.Format(span, text);
    }
    bool Parse(CDateTimeSpan& span, const std::string& text, const Metier_Velmar::CVlmSimulationParameters&) const override
    {
        return spans.Parse(text, span);
    }
    Metier_UserInterface_Text::CDateTimeSpanAdaptor spans;
};

constexpr std::int64_t kSecond = CDateTimeSpan::kTicksPerSecond;

} // namespace

TEST(SimulationTimeRowTest, EmptyTextIsNoTimeOnlyWhereAllowed)
{
    struct Case {
        const char* what;
        bool allowEmpty;
        const char* typed;
        bool accepted;
        bool valid;
        std::int64_t ticks;
        const char* shown;
    };
    const Case cases[] = {
        {"empty, allowed", true, "", true, false, 0, ""},
        {"empty, not allowed", false, "", false, true, 60 * kSecond, "00:01:00.000"},
        {"a time", true, "1:00:00", true, true, 3600 * kSecond, "01:00:00.000"},
        {"a time in a unit", false, "90 s", true, true, 90 * kSecond, "00:01:30.000"},
        {"junk", true, "soon", false, true, 60 * kSecond, "00:01:00.000"},
    };
    const ElapsedTimeText adaptor;
    const Metier_Velmar::CVlmSimulationParameters parameters;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
        auto* row = new CItmSimulationTimeEdit(CDateTimeSpan(60 * kSecond), 304, &parameters, &adaptor, c.allowEmpty);
        CHGItem::InsertItem(section, row, TVI_LAST);
        CHGTextEditSession(*row).End(false, c.typed);
        EXPECT_EQ(row->GetValue().IsValid(), c.valid);
        if (c.valid)
            EXPECT_EQ(row->GetValue().GetTicks(), c.ticks);
        EXPECT_EQ(row->GetValueText(), c.shown);
        EXPECT_EQ(services.MessageIds(), c.accepted ? std::vector<int>{} : std::vector<int>{305});
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.accepted ? std::string(c.shown) : "cancel:" + std::string(c.typed));
    }
}

TEST(SimulationTimeRowTest, InvalidSpanShowsEmptyOnlyWhenEmptyIsAllowed)
{
    const ElapsedTimeText adaptor;
    const Metier_Velmar::CVlmSimulationParameters parameters;
    const CDateTimeSpan none(0, CDateTimeSpan::kInvalid);
    CItmSimulationTimeEdit optional(none, 304, &parameters, &adaptor, true);
    EXPECT_EQ(optional.GetValueText(), "");
    EXPECT_FALSE(optional.GetValue().IsValid());
    CItmSimulationTimeEdit required(none, 304, &parameters, &adaptor, false);
    EXPECT_EQ(required.GetValueText(), "invalid span");
    optional.SetValue(CDateTimeSpan(kSecond));
    EXPECT_EQ(optional.GetValueText(), "00:00:01.000");
}
