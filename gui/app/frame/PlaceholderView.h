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

private:
    QString m_name;
    QLabel* m_label = nullptr;
};

} // namespace Application_Velmar
