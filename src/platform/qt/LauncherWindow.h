#pragma once
// The launcher's small status window: a line of text and a progress bar, 414 x 135, centred, with
// only a minimise button.
#include <QIcon>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace lumi::platform {

// The application's icon, drawn here: a framed slide with a play mark.
QIcon qmbzIcon();

class LauncherWindow final : public QWidget {
public:
    // `skipTaskbar`: started under a screen-saver name, the window shows no task-bar entry.
    explicit LauncherWindow(bool skipTaskbar = false);

    void setLabelText(const QString& text);
    QString labelText() const;
    void setProgressMax(int max);
    int progressMax() const;
    void setProgressPosition(int position);
    int progressPosition() const;
    // Shows the window centred on the screen.
    void showCentred();

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace lumi::platform
