#include "gui/app/frame/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Application_Velmar {

CPlaceholderView::CPlaceholderView(const QString& name, const QString& note, QWidget* parent)
    : QWidget(parent), m_name(name)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(name.toHtmlEscaped(), note.toHtmlEscaped()), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_label);
}

} // namespace Application_Velmar
