#pragma once

#include "gui/app/dialogs/model/DataFileChooserArguments.h"
#include "gui/app/dialogs/model/DataFileChooserLists.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace Dialogue_Velmar {

// "Select a data file": the main input file, the result file and the additional files, each
// as its name and folder; OK only while a row is selected, and activating one acts as OK.
class CDataFileChooser : public QDialog {
    Q_OBJECT
public:
    CDataFileChooser(const Metier_Velmar::CVlmSimulationParameters* parameters, QWidget* parent = nullptr);

    // Before the dialog is shown: the row to select (none when past the end).
    void SetRowIndex(int rowIndex) { m_rowIndex = rowIndex; }
    // After OK.
    int GetRowIndex() const { return m_rowIndex; }
    const Metier_Velmar::CVlmDataFile* GetDataFile() const { return m_dataFile; }

    QTreeWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitDialog();
    void UpdateOk();

    const Metier_Velmar::CVlmSimulationParameters* m_parameters;
    int m_rowIndex = 0;
    const Metier_Velmar::CVlmDataFile* m_dataFile = nullptr;
    bool m_initialised = false;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    std::vector<SDataFileChooserRow> m_rows;
};

// Runs the chooser modally over parent; true and the chosen row and file on OK.
bool RunDataFileChooser(QWidget* parent, CDataFileChooserArguments& arguments);

} // namespace Dialogue_Velmar
