#pragma once

#include "gui/viewing/graphs/Vlm1DGraph.h"

#include <memory>
#include <vector>

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmProject;
} // namespace Metier_Velmar

namespace Metier_Velmar_DataModel {
class CVlmEnumDef;
class CVlmMeasureDef;
} // namespace Metier_Velmar_DataModel

namespace Metier_Velmar_Graphics {

class CVlm1DGraphEnum;
class CVlm1DGraphMeasure;

// The project's stack of time graphs, top to bottom. Changed by the user actions, read by the
// graph view; user-interface thread only.
class CVlm1DSettings : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlm1DSettings)
public:
    // The project that owns the settings (the archive sees it as a plain object).
    explicit CVlm1DSettings(CVlmObject* project = nullptr) : m_project(project) {}
    ~CVlm1DSettings() override;

    // Version 2: the project (object reference), then the graphs. Version 1 has no project,
    // which stays null. Reading drops the graphs held; every graph read gets these settings.
    // A project reference of any class but the project's is a bad class.
    void Serialize(CArchive& ar) override;

    // The owning project; instantiated where the project class is known.
    template <class Project = Metier_Velmar::CVlmProject>
    Project* GetProject() const {
        return static_cast<Project*>(m_project);
    }
    CVlmObject* GetProjectObject() const { return m_project; }
    void SetProject(CVlmObject* project) { m_project = project; }

    // A measure graph of the definition's kind with its first curve, placed before `before`
    // when the list holds it, else at the end; null when no curve can be made.
    CVlm1DGraphMeasure* AddGraphMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef& definition,
                                        const CVlm1DGraph* before);
    // An enum graph titled with the definition's name, placed as above.
    CVlm1DGraphEnum* AddGraphEnum(const Metier_Velmar_DataModel::CVlmEnumDef& definition, const CVlm1DGraph* before);
    // Takes the graph (with its curves) out of the list and hands it over; null when the list
    // does not hold it.
    std::unique_ptr<CVlm1DGraph> RemoveGraph(CVlm1DGraph* graph);
    // Deletes the curves of the data file, the measure graphs left empty and the enum graphs of
    // that file; the rest keeps its order. True.
    bool RemoveDataFile(const Metier_Velmar::CVlmDataFile* dataFile);
    // The graph after `graph`; null for the last one or a graph not in the list.
    CVlm1DGraph* GetNextGraph(const CVlm1DGraph* graph) const;

    std::vector<std::unique_ptr<CVlm1DGraph>> m_graphs; // top to bottom

private:
    void Insert(std::unique_ptr<CVlm1DGraph> graph, const CVlm1DGraph* before);

    CVlmObject* m_project = nullptr; // not owned
};

} // namespace Metier_Velmar_Graphics
