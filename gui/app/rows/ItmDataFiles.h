#pragma once

#include "gui/grid/model/HGItmStatic.h"
#include "gui/app/rows/ProjectRows.h"

namespace Metier_Velmar {
class CVlmDataFile;
}

namespace Application_Velmar {

class CItmDateTimeSpanEdit;
using Outils_Controles_HierarchicalGrid::CHGItmStatic;

// A data file of the project: its path (shortened in the folder when it does not fit) and,
// for an additional file, its "Time offset", whose change the row sends to the document.
class CItmDataFile : public CHGItmStatic {
public:
    CItmDataFile(Metier_Velmar::CVlmDataFile* dataFile, const SVlmProjectRowContext& context, int labelId);

    // Shows another file (the time-offset row stays as it is).
    void SetDataFile(Metier_Velmar::CVlmDataFile* dataFile);
    // The path, and the time offset when the row has one.
    void Refresh();
    Metier_Velmar::CVlmDataFile* GetDataFile() const { return m_dataFile; }
    CItmDateTimeSpanEdit* GetTimeOffsetRow() const { return m_timeOffset; }

    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

private:
    Metier_Velmar::CVlmDataFile* m_dataFile;
    const SVlmProjectRowContext& m_context;
    CItmDateTimeSpanEdit* m_timeOffset = nullptr;
};

// "Data files": "Input file", "Output file", then one "External file" per additional file.
class CItmDataFiles : public CItmProjectSection {
public:
    // Inserts itself as the grid's last top-level row, then builds its rows.
    CItmDataFiles(Metier_Velmar::CVlmSimulationParameters* parameters, CHierarchicalGrid* grid,
                  const SVlmProjectRowContext& context);

    // The two fixed rows on the current input and output files; the external rows walked
    // against the additional files: re-pointed, appended or deleted.
    void Refresh() override;

    CItmDataFile* GetInputRow() const { return m_input; }
    CItmDataFile* GetOutputRow() const { return m_output; }
    // The rows after the output-file row.
    std::vector<CItmDataFile*> GetExternalRows() const;
    // The row of a file (compared by identity only), or null.
    CItmDataFile* FindRow(const Persistance::CObject* dataFile) const;
    // Deletes the external row of a file (compared by identity only).
    void RemoveExternalRow(const Persistance::CObject* dataFile);

private:
    Metier_Velmar::CVlmSimulationParameters* m_parameters;
    CItmDataFile* m_input = nullptr;
    CItmDataFile* m_output = nullptr;
};

} // namespace Application_Velmar
