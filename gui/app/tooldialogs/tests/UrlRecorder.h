#pragma once

#include <QObject>
#include <QUrl>

#include <string>
#include <vector>

namespace dialogtest {

// Records the files the desktop is asked to open, in place of their programs, for its life.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    std::vector<std::string> opened;

public slots:
    void Open(const QUrl& url);
};

} // namespace dialogtest
