#pragma once

#include "gui/grid/model/HGItmEdit.h"
#include "gui/app/rows/ProjectRows.h"

#include <map>
#include <vector>

namespace Metier_Positioning {
class CLeverArm;
class CMisalignment;
} // namespace Metier_Positioning

namespace Metier_Velmar {
class CVlmDataFileChannel;
class CVlmRejectionGroup;
class CVlmRejectionInstruction;
class CVlmSensor;
} // namespace Metier_Velmar

namespace Outils_Controles_HierarchicalGrid {
class CHGItmCombo;
}

namespace Application_Velmar {

class CItmDateTimeSpanEdit;
class CItmLeverArm;
class CItmMisalignment;
class CItmRejectionGroup;
class CItmStdDevInstruction;
class CItmVectorSection;
using Outils_Controles_HierarchicalGrid::CHGItmCombo;
using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// "Data file" (kind 0: the path of the channel's file) or "Channel" (kind 1: its name) of a
// sensor. The text is not typed: "..." opens the channel chooser, and a channel chosen there
// becomes the row's, for the sensor row to bind. A sensor without a channel shows empty texts.
class CItmSensorDataFile : public CHGItmEdit {
public:
    enum Kind { kDataFile = 0, kChannel = 1 };

    CItmSensorDataFile(Metier_Velmar::CVlmSensor* sensor, Metier_Velmar::CVlmDataFileChannel* channel, Kind kind,
                       const SVlmProjectRowContext& context);

    // Holds and shows another channel.
    void SetChannel(Metier_Velmar::CVlmDataFileChannel* channel);
    Metier_Velmar::CVlmDataFileChannel* GetChannel() const { return m_channel; }
    Kind GetKind() const { return m_kind; }
    // The channel chooser over the project's data files; on OK, when the sensor row accepts
    // the change, the row holds the chosen channel, `text` becomes its text and the answer
    // is true. Cancel changes nothing.
    bool OnBrowse(std::string& text) override;

    // What a row of the kind shows for a channel (empty for none).
    static std::string TextOf(const Metier_Velmar::CVlmDataFileChannel* channel, Kind kind);

private:
    Metier_Velmar::CVlmSensor* m_sensor;
    Metier_Velmar::CVlmDataFileChannel* m_channel;
    Kind m_kind;
    const SVlmProjectRowContext& m_context;
};

// A sensor of the project: "Data file", "Channel", "Time offset", "Synchronized output",
// one row per rejection group, then the rows of its kind. The section takes the changes of
// its rows and of its kind's rows and turns each into one document call or action.
class CItmSensor : public CItmProjectSection {
public:
    ~CItmSensor() override;

    // The kind's rows, then the time offset, the synchronized output and every rejection
    // instruction as the model holds them.
    void Refresh() override;
    // "Data file" and "Channel" coloured when the sensor's channel breaks its rule; then the
    // rejection instructions and the standard-deviation instructions.
    void ShowViolations(const RuleViolations& violations) override;
    // The standard-deviation row showing `instruction`, if the sensor has one, shown again.
    void RefreshStdDevInstruction(const Persistance::CObject* instruction);
    // Both channel rows follow the sensor's channel.
    void RefreshChannelRows();
    // The instruction's row under its group's row (made when the group has none), selected.
    void AddRejectionInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction);
    void UpdateRejectionInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction);
    void RemoveRejectionInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction);

    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    Metier_Velmar::CVlmSensor* GetSensor() const { return m_sensor; }
    const Persistance::CObject* GetModelObject() const override;
    CItmSensorDataFile* GetDataFileRow() const { return m_dataFile; }
    CItmSensorDataFile* GetChannelRow() const { return m_channel; }
    CItmDateTimeSpanEdit* GetTimeOffsetRow() const { return m_timeOffset; }
    CHGItmCombo* GetSynchronizedOutputRow() const { return m_synchronizedOutput; }
    CItmRejectionGroup* FindGroupRow(const Metier_Velmar::CVlmRejectionGroup* group) const;
    const std::vector<CItmStdDevInstruction*>& GetStdDevRows() const { return m_stdDevRows; }

protected:
    CItmSensor(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensor* sensor, const SVlmProjectRowContext& context,
               int captionId);

    // Builders of the kinds' rows. A vector section is appended collapsed and its rows are
    // the kind's own; so are the rows given to AddOwnRow.
    CItmLeverArm* AddLeverArm(int captionId, Metier_Positioning::CLeverArm* leverArm, CHGItem* parent = nullptr);
    CItmMisalignment* AddMisalignment(int captionId, Metier_Positioning::CMisalignment* misalignment,
                                      CHGItem* parent = nullptr);
    template <class Row> Row* AddOwnRow(Row* row, CHGItem* parent = nullptr)
    {
        row = AppendRow(parent != nullptr ? parent : this, row);
        if (row != nullptr)
            m_ownRows.push_back(row);
        return row;
    }
    void AddOwnSection(CItmVectorSection* section, CHGItem* parent = nullptr);
    // A "Standard deviation" section, collapsed, holding the rows given.
    CHGItmSection* AddStdDevSection(int captionId, std::initializer_list<CHGItem*> rows);

    // Runs the kind's document call or action with the values of its rows (only with a
    // project).
    virtual void ApplyOwnRows() {}
    // The kind's rows as the model holds them.
    virtual void RefreshOwnRows() {}

    CHierarchicalGrid* m_grid;

private:
    bool IsOwnRow(const CHGItem* item) const;
    CItmRejectionGroup* AddGroupRow(Metier_Velmar::CVlmRejectionGroup* group);

    Metier_Velmar::CVlmSensor* m_sensor;
    CItmSensorDataFile* m_dataFile = nullptr;
    CItmSensorDataFile* m_channel = nullptr;
    CItmDateTimeSpanEdit* m_timeOffset = nullptr;
    CHGItmCombo* m_synchronizedOutput = nullptr;
    std::map<const Metier_Velmar::CVlmRejectionGroup*, CItmRejectionGroup*> m_groups;
    std::vector<CHGItem*> m_ownRows;
    std::vector<CItmVectorSection*> m_ownSections;
    std::vector<CItmStdDevInstruction*> m_stdDevRows;
    std::vector<CItmProjectSection*> m_stdDevExtraRows; // refreshed with them (the GPS threshold)
};

// The row of a sensor's kind (GPS, DVL, EM log, depth, USBL, LBL, odometer, event marker or
// gyro-stabilised mount, tested in that order); null for a sensor of no known kind.
CItmSensor* CreateSensorRow(CHierarchicalGrid* grid, Metier_Velmar::CVlmSensor* sensor,
                            const SVlmProjectRowContext& context);

} // namespace Application_Velmar
