#pragma once

#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "model/rules/Rule.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Velmar {

class CVlmAdaptorSet;
class CVlmDocument;

using Metier_Velmar_Regles::CVlmRuleViolation;
using Outils_Controles_HierarchicalGrid::CHGItem;
using Outils_Controles_HierarchicalGrid::CHGItmComboCtrl;
using Outils_Controles_HierarchicalGrid::CHGItmSection;
using Outils_Controles_HierarchicalGrid::CHierarchicalGrid;
using Outils_Controles_HierarchicalGrid::GridColor;
using RuleViolations = std::vector<CVlmRuleViolation>;

// What the project rows take from the application and where their edits go: the document,
// the shared value adaptors, the expert mode read at start-up and the colour of the
// parameters that break a rule. It outlives the rows.
struct SVlmProjectRowContext {
    CVlmDocument* document = nullptr;
    CVlmAdaptorSet* adaptors = nullptr;
    bool expertMode = false;
    GridColor badParameterColor = Outils_Controles_HierarchicalGrid::GridRgb(120, 0, 0);

    // The colour of viewProcessing/badParameterColor (AARRGGBB; the alpha is dropped).
    static GridColor BadParameterColorOf(std::uint32_t argb);
    // True while the document holds a project: only then do edits build actions.
    bool HasProject() const;
    // The project's parameters, null without a project.
    Metier_Velmar::CVlmSimulationParameters* Parameters() const;
};

// A row of the project tree that shows a model object: it shows the object's current state
// again on Refresh and colours its rows named by a rule violation on ShowViolations.
class CItmProjectSection : public CHGItmSection {
public:
    virtual void Refresh() {}
    virtual void ShowViolations(const RuleViolations&) {}
    // The model object shown, as an identity key only (it may already be deleted when a
    // hint names it): never read through it.
    virtual const Persistance::CObject* GetModelObject() const { return nullptr; }

protected:
    CItmProjectSection(int captionId, const SVlmProjectRowContext& context)
        : CHGItmSection(captionId), m_context(context)
    {
    }
    CItmProjectSection(std::string caption, const SVlmProjectRowContext& context)
        : CHGItmSection(std::move(caption)), m_context(context)
    {
    }

    // True when the rule of that class names `object`.
    static bool Violates(const RuleViolations& violations, const Persistance::CRuntimeClass* rule,
                         const Metier_Velmar::CVlmObject* object);
    // The rows (null ones skipped) in the bad-parameter colour, or back in the grid's (a row
    // holding a number the editor would refuse typed stays in the bad-parameter colour).
    void ColourRows(bool bad, std::initializer_list<CHGItem*> rows) const;

    const SVlmProjectRowContext& m_context;
};

// True for a number row holding a value the editor refuses typed (not a number, infinite, a
// latitude or longitude out of range): one read from a file.
bool HoldsUnusableValue(const CHGItem* row);
// Every number row under `row` in the bad-parameter colour when it holds such a value, in the
// grid's otherwise.
void ColourUnusableValues(CHGItem* row, GridColor badParameterColor);

// The grid's choice list of that name; made and filled with the texts of `textIds`, in order,
// when the grid has none yet. Null without a grid or when the list cannot be made.
CHGItmComboCtrl* ProvideChoiceList(CHierarchicalGrid* grid, const std::string& name, std::initializer_list<int> textIds);

// Appends row as the last child of parent; a row that cannot be linked is deleted.
template <class Row> Row* AppendRow(CHGItem* parent, Row* row)
{
    if (!CHGItem::InsertItem(parent, row, Outils_Controles_HierarchicalGrid::TVI_LAST)) {
        delete row;
        return nullptr;
    }
    return row;
}

// Collapses a row; a selection below it moves to the row (as the grid does for a click).
void CollapseRow(CHGItem* row);
// Deletes a row through its grid, or at once when it is in none.
void DeleteRow(CHGItem* row);

} // namespace Application_Velmar
