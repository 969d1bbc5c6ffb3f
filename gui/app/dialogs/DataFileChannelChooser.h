#pragma once

#include "gui/app/dialogs/model/DataFileChannelChooserArguments.h"
#include "gui/app/dialogs/model/DataFileChooserLists.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Dialogue_Velmar {

// "Select a data file channel": the channels of the sensor's kind, grouped by input data file;
// OK only while a channel is selected, and activating one acts as OK.
class CDataFileChannelChooser : public QDialog {
    Q_OBJECT
public:
    explicit CDataFileChannelChooser(QWidget* parent = nullptr);

    // Before the dialog is shown.
    void SetParameters(const Metier_Velmar::CVlmSimulationParameters* parameters) { m_parameters = parameters; }
    void SetSensor(const Metier_Velmar::CVlmSensor* sensor) { m_sensor = sensor; }
    void SetChannel(Metier_Velmar::CVlmDataFileChannel* channel) { m_channel = channel; }
    // After OK: the chosen channel.
    Metier_Velmar::CVlmDataFileChannel* GetChannel() const { return m_channel; }

    QTreeWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    // The channel item of index i of the list (groups skipped), or null.
    QTreeWidgetItem* ChannelItem(int index) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitDialog();
    void UpdateOk();

    const Metier_Velmar::CVlmSimulationParameters* m_parameters = nullptr;
    const Metier_Velmar::CVlmSensor* m_sensor = nullptr;
    Metier_Velmar::CVlmDataFileChannel* m_channel = nullptr;
    bool m_initialised = false;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    std::vector<QTreeWidgetItem*> m_items;
};

// Runs the chooser modally over parent for the arguments; true and the chosen channel on OK.
bool RunDataFileChannelChooser(QWidget* parent, CDataFileChannelChooserArguments& arguments);

} // namespace Dialogue_Velmar
