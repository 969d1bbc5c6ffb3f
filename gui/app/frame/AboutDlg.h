#pragma once

#include <QDialog>

class QLineEdit;

namespace Application {
class CVersionInfo;
}

namespace Application_Velmar {

// "About...": the logo, the version information of the program's version block and where to
// ask for support.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const Application::CVersionInfo& version, QWidget* parent = nullptr);

    QLineEdit* ProductNameEdit() const { return m_productName; }
    QLineEdit* ProductVersionEdit() const { return m_productVersion; }
    QLineEdit* BuildNumberEdit() const { return m_buildNumber; }
    QLineEdit* ReleaseDateEdit() const { return m_releaseDate; }
    QLineEdit* LegalNoticeEdit() const { return m_legalNotice; }

private:
    QLineEdit* m_productName = nullptr;
    QLineEdit* m_productVersion = nullptr;
    QLineEdit* m_buildNumber = nullptr;
    QLineEdit* m_releaseDate = nullptr;
    QLineEdit* m_legalNotice = nullptr;
};

} // namespace Application_Velmar
