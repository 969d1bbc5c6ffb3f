/*
 * Rows of the "Data files" section. CItmDataFiles builds one CItmDataFile per file of the
 * simulation parameters in a fixed order: input, output, then each additional file. It relies on
 * that order to tell external rows apart. Each CItmDataFile shows a path and, for an additional
 * file, a child time-offset row whose edits go to the document rather than to the model. Refresh
 * re-points the existing rows instead of rebuilding the section.
 */
#include "gui/app/rows/ItmDataFiles.h"

#include "gui/app/core/AdaptorSet.h"
#include "gui/app/document/Document.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "model/parameters/SimulationParameters.h"

namespace Application_Velmar {

using namespace Metier_Velmar;
using Outils_Controles_HierarchicalGrid::kTextPathEllipsis;
using Outils_Controles_HierarchicalGrid::kTextSingleLine;
using Outils_Controles_HierarchicalGrid::TVI_LAST;
using Outils_Controles_HierarchicalGrid::TVI_ROOT;

CItmDataFile::CItmDataFile(CVlmDataFile* dataFile, const SVlmProjectRowContext& context, int labelId)
    : CHGItmStatic(labelId), m_dataFile(dataFile), m_context(context)
{
    m_valueFlags = kTextPathEllipsis | kTextSingleLine;
    SetValueText(dataFile != nullptr ? dataFile->m_path : std::string());
    const CVlmSimulationParameters* parameters =
        dataFile != nullptr && dataFile->m_owner != nullptr ? dataFile->m_owner : context.Parameters();
    const bool fixed = parameters != nullptr &&
                       (dataFile == parameters->m_inputDataFile.get() || dataFile == parameters->m_outputDataFile.get());
    // Only an additional file gets a time-offset row. A null file, the input file or the output
    // file shows its path alone, and m_timeOffset stays null.
    if (dataFile != nullptr && !fixed)
        m_timeOffset = AppendRow(this, new CItmDateTimeSpanEdit(dataFile->m_timeOffset,
                                                                &context.adaptors->GetDateTimeSpanAdaptor()));
}

void CItmDataFile::SetDataFile(CVlmDataFile* dataFile)
{
    m_dataFile = dataFile;
    Refresh();
}

void CItmDataFile::Refresh()
{
    SetValueText(m_dataFile != nullptr ? m_dataFile->m_path : std::string());
    // A row built without a time-offset child never gains one here, even when it is re-pointed to
    // an additional file.
    if (m_timeOffset != nullptr && m_dataFile != nullptr)
        m_timeOffset->SetValue(m_dataFile->m_timeOffset);
}

bool CItmDataFile::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item != nullptr && item == m_timeOffset)
        return true;
    return CHGItmStatic::OnChildChanging(item, cancel, text);
}

void CItmDataFile::OnChildChanged(CHGItem* item)
{
    if (item == nullptr || item != m_timeOffset) {
        CHGItmStatic::OnChildChanged(item);
        return;
    }
    // The new span goes to the document as a change of this file. Without a document nothing is
    // sent.
    if (m_context.document != nullptr)
        m_context.document->ChangeDataFileTimeOffset(m_dataFile, m_timeOffset->GetValue());
}

CItmDataFiles::CItmDataFiles(CVlmSimulationParameters* parameters, CHierarchicalGrid* grid,
                             const SVlmProjectRowContext& context)
    : CItmProjectSection(150, context), m_parameters(parameters)
{
    grid->InsertItem(TVI_ROOT, this, TVI_LAST);
    // Rows are appended in this order because GetExternalRows treats every data-file row after the
    // output row as external.
    m_input = AppendRow(this, new CItmDataFile(parameters->m_inputDataFile.get(), context, 151));
    m_output = AppendRow(this, new CItmDataFile(parameters->m_outputDataFile.get(), context, 152));
    for (const auto& file : parameters->m_externalDataFiles)
        AppendRow(this, new CItmDataFile(file.get(), context, 153));
}

std::vector<CItmDataFile*> CItmDataFiles::GetExternalRows() const
{
    std::vector<CItmDataFile*> rows;
    bool afterOutput = false;
    for (CHGItem* child : GetChildren()) {
        if (afterOutput) {
            // Children that are not CItmDataFile rows are skipped. For example, children input,
            // output, A, B give A, B.
            if (auto* row = dynamic_cast<CItmDataFile*>(child))
                rows.push_back(row);
        } else if (child == m_output) {
            afterOutput = true;
        }
    }
    return rows;
}

void CItmDataFiles::Refresh()
{
    m_input->SetDataFile(m_parameters->m_inputDataFile.get());
    m_output->SetDataFile(m_parameters->m_outputDataFile.get());
    std::vector<CItmDataFile*> rows = GetExternalRows();
    std::size_t index = 0;
    // Rows are matched to files by position. With three external rows and two files, two rows are
    // re-pointed and the third is deleted. With one row and three files, one row is re-pointed and
    // two are appended.
    for (const auto& file : m_parameters->m_externalDataFiles) {
        if (index < rows.size())
            rows[index]->SetDataFile(file.get());
        else
            AppendRow(this, new CItmDataFile(file.get(), m_context, 153));
        ++index;
    }
    for (; index < rows.size(); ++index)
        DeleteRow(rows[index]);
}

CItmDataFile* CItmDataFiles::FindRow(const Persistance::CObject* dataFile) const
{
    // The input and output rows are searched too, and the first match wins. A null argument
    // matches the first row that shows no file.
    for (CHGItem* child : GetChildren())
        if (auto* row = dynamic_cast<CItmDataFile*>(child);
            row != nullptr && static_cast<const Persistance::CObject*>(row->GetDataFile()) == dataFile)
            return row;
    return nullptr;
}

void CItmDataFiles::RemoveExternalRow(const Persistance::CObject* dataFile)
{
    // Only rows after the output row are candidates, so the fixed rows are never deleted here. An
    // unknown file does nothing.
    for (CItmDataFile* row : GetExternalRows()) {
        if (static_cast<const Persistance::CObject*>(row->GetDataFile()) == dataFile) {
            DeleteRow(row);
            return;
        }
    }
}

} // namespace Application_Velmar
