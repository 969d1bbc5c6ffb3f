/*
 * A read-only plain-text log. The constructor fixes its look, AppendLine adds UTF-8 text at the
 * end and scrolls to it, and Clean empties it.
 */
#include "gui/app/frame/OutputWnd.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

namespace Application_Velmar {

CVlmOutputWnd::CVlmOutputWnd(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A maximum block count of 0 means no limit, so old lines are never dropped.
    setMaximumBlockCount(0);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setObjectName(QStringLiteral("output"));
}

void CVlmOutputWnd::AppendLine(const std::string& text)
{
    // A separate cursor at the document's end appends even while the user has text selected
    // elsewhere. Making it the widget's cursor lets ensureCursorVisible scroll to the new line.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Line ends inside the text become line breaks of the log.
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Only CR LF pairs become LF; a lone CR stays as it is.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(line + QLatin1Char('\n'));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CVlmOutputWnd::Clean()
{
    if (!document()->isEmpty())
        clear();
}

} // namespace Application_Velmar
