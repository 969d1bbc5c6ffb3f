#pragma once

#include "gui/app/dialogs/model/RoughMisalignmentChoice.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace Dialogue_Velmar {

// "Define rough misalignment": the operator tells on which side of the vehicle the housing's
// logo and its connector face; the picture shows the housing mounted that way, and OK gives
// the mounting code.
class CRoughMisalignmentChooser : public QDialog {
    Q_OBJECT
public:
    explicit CRoughMisalignmentChooser(QWidget* parent = nullptr);

    // Before the dialog is shown. Without an INS type the default pictures and texts apply.
    void SetInsType(const Metier_Velmar::CVlmTavixType* insType);
    void SetCode(int code) { m_code = code; }
    // After OK: the chosen code.
    int GetCode() const { return m_code; }

    const CRoughMisalignmentChoice& GetChoice() const { return m_choice; }
    QRadioButton* LogoRadio(int side) const { return m_logo[static_cast<std::size_t>(side)]; }
    QRadioButton* ConnectorRadio(int side) const { return m_connector[static_cast<std::size_t>(side)]; }
    QLabel* Picture() const { return m_picture; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitDialog();
    void LogoClicked(int side);
    void ConnectorClicked(int side);
    // Radios from the choice: checks, enabled connector sides, texts.
    void ShowChoice();
    void Redraw();

    CRoughMisalignmentChoice m_choice;
    int m_code = 0;
    bool m_initialised = false;
    std::array<QRadioButton*, 6> m_logo{};
    std::array<QRadioButton*, 6> m_connector{};
    QButtonGroup* m_logoGroup = nullptr;
    QButtonGroup* m_connectorGroup = nullptr;
    QLabel* m_picture = nullptr;
};

// Runs the chooser modally over parent for the arguments' code and INS type; true and the
// new code on OK.
bool RunRoughMisalignmentChooser(QWidget* parent, CRoughMisalignmentChooserArguments& arguments);

} // namespace Dialogue_Velmar
