#pragma once

#include <QPlainTextEdit>

#include <string>

namespace Application_Velmar {

// The output panel: a read-only log in a fixed-pitch font, scrolled both ways, without a
// length limit.
class CVlmOutputWnd : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CVlmOutputWnd(QWidget* parent = nullptr);

    // Appends `text` and a line end at the end of the log and scrolls it into view.
    void AppendLine(const std::string& text);
    // Empties the log.
    void Clean();
};

} // namespace Application_Velmar
