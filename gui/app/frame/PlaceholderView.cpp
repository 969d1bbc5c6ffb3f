/*
 * A widget holding a single label, whose HTML Show rebuilds from the name, the note and any detail
 * lines each time the details change.
 */
#include "gui/app/frame/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Application_Velmar {

CPlaceholderView::CPlaceholderView(const QString& name, const QString& note, QWidget* parent)
    : QWidget(parent), m_name(name), m_note(note)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setWordWrap(true);
    // The placeholder-text colour dims the message against the Base background set above.
    m_label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_label);
    Show();
}

void CPlaceholderView::SetDetails(const QStringList& lines)
{
    m_details = lines;
    Show();
}

void CPlaceholderView::Show()
{
    // Every part is HTML-escaped, so paths containing < or & show as written. Details follow a
    // blank line, one per line.
    QString html = QStringLiteral("<b>%1</b><br>%2").arg(m_name.toHtmlEscaped(), m_note.toHtmlEscaped());
    if (!m_details.isEmpty()) {
        html += QStringLiteral("<br><br>");
        QStringList escaped;
        for (const QString& line : m_details)
            escaped << line.toHtmlEscaped();
        html += escaped.join(QStringLiteral("<br>"));
    }
    m_label->setText(html);
}

} // namespace Application_Velmar
