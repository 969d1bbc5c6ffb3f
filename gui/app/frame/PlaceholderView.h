#pragma once

#include <QWidget>

class QLabel;

namespace Application_Velmar {

// Stands in a pane or the client area for a view this version does not have yet: the
// view's name and a short note, on the view's background.
class CPlaceholderView : public QWidget {
    Q_OBJECT
public:
    CPlaceholderView(const QString& name, const QString& note, QWidget* parent = nullptr);

    QString Name() const { return m_name; }
    // Lines shown under the note (file paths and the like); none by default.
    void SetDetails(const QStringList& lines);
    QStringList Details() const { return m_details; }

private:
    void Show();

    QString m_name;
    QString m_note;
    QStringList m_details;
    QLabel* m_label = nullptr;
};

} // namespace Application_Velmar
